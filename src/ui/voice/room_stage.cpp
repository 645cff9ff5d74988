#include "ui/voice/room_stage.h"

#include "ui/voice/stage_layout.h"
#include "ui/voice/voice_metrics.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include <utility>

namespace tarvolin {

namespace {

// The room area shows through: the theme's style sheet would fill a scroll area with its own colour.
void clearBackground(QScrollArea *area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setObjectName(QStringLiteral("roomScroll"));
    area->viewport()->setObjectName(QStringLiteral("roomViewport"));
    area->setStyleSheet(QStringLiteral("#roomScroll, #roomViewport, #roomBox { background: transparent; }"));
}

} // namespace

RoomStage::RoomStage(QList<Maker> makers, bool narrow, QWidget *parent)
    : QScrollArea(parent), m_makers(std::move(makers)), m_narrow(narrow)
{
    clearBackground(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("roomBox"));
    setWidget(box);
}

void RoomStage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    place();
}

void RoomStage::place()
{
    const StageLayout layout = stageLayout(int(m_makers.size()), viewport()->size(), m_narrow);
    QWidget *box = widget();
    box->resize(layout.box);
    if (layout.tile != m_tile) {
        // Tiles are made at their size, so their avatar and tag fit it. The old ones go later: a
        // resize may come from a theme change, which still has them in its list of widgets.
        for (QWidget *old : std::exchange(m_tiles, {})) {
            old->hide();
            old->deleteLater();
        }
        for (const Maker &make : std::as_const(m_makers))
            m_tiles << make(layout.tile, box);
        m_tile = layout.tile;
    }
    for (int index = 0; index < m_tiles.size(); ++index) {
        m_tiles.at(index)->setGeometry(layout.places.value(index));
        m_tiles.at(index)->show();
    }
}

RoomStrip::RoomStrip(const QList<QWidget *> &tiles, QWidget *parent) : QScrollArea(parent), m_tiles(tiles)
{
    clearBackground(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFixedHeight(voice_metrics::stripHeight + horizontalScrollBar()->sizeHint().height());
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("roomBox"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(voice_metrics::stageGap);
    layout->addStretch(1);
    for (QWidget *tile : tiles) {
        tile->setFixedSize(tile->size());
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    setWidget(row);
}

} // namespace tarvolin
