/*
 * Shows a voice room's tiles in two kinds of scroll area. The stage is given makers instead of
 * widgets: its first resize event runs them, when the viewport gives stageLayout a size to work
 * from, and later ones reuse the tiles with new geometry. The strip takes finished tiles, pins
 * their size and leaves their places to a row layout.
 */
#include "ui/voice/room_stage.h"

#include "ui/voice/stage_layout.h"
#include "ui/voice/voice_metrics.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace tarvolin {

namespace {

// The room area shows through: the theme's style sheet would fill a scroll area with its own colour.
void clearBackground(QScrollArea *area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setObjectName(QStringLiteral("roomScroll"));
    area->viewport()->setObjectName(QStringLiteral("roomViewport"));
    // Matched by object name, so the rule stays off the tiles inside; a content widget must be
    // named roomBox to be covered.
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
    // The area is not set resizable, so the box keeps this size, and one taller than the viewport
    // makes the stage scroll.
    box->resize(layout.box);
    // Made once at the first size; a new size only moves and resizes them.
    if (m_tiles.isEmpty()) {
        for (const Maker &make : std::as_const(m_makers))
            m_tiles << make(layout.tile, box);
    }
    for (int index = 0; index < m_tiles.size(); ++index) {
        m_tiles.at(index)->setGeometry(layout.places.value(index));
        // A child added to a parent that is already visible stays hidden until shown.
        m_tiles.at(index)->show();
    }
}

RoomStrip::RoomStrip(const QList<QWidget *> &tiles, QWidget *parent) : QScrollArea(parent), m_tiles(tiles)
{
    clearBackground(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Room for the scroll bar is counted in, so its appearing takes no height from the tiles.
    setFixedHeight(voice_metrics::stripHeight + horizontalScrollBar()->sizeHint().height());
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("roomBox"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(voice_metrics::stageGap);
    layout->addStretch(1);
    for (QWidget *tile : tiles) {
        // Pinned so that the row cannot squeeze the tiles: a row too wide scrolls instead.
        tile->setFixedSize(tile->size());
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    setWidget(row);
}

} // namespace tarvolin
