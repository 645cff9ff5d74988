/*
 * Opens a room's content either as a bottom sheet or as a floating layer, depending on the width
 * of the window. openRoomPanel takes the shared holder, waits in whichever form it chose, and
 * gives the holder back afterwards. Both forms call the content factory with a close action and
 * put the result in a scroll area. The floating form gets its rectangle from roomPanelRect and
 * measures again when the content asks for a new layout.
 */
#include "ui/game_pick/room_panel.h"

#include "ui/game_pick/game_pick_metrics.h"

#include "design_system/looks.h"
#include "ui/common/modal_layer.h"
#include "ui/common/surface_fill.h"
#include "ui/common/width_bands.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace game_pick_metrics;

void RoomPanelHolder::hold(const QString &roomId)
{
    // Taking the room already held emits nothing, so changed() always means a different value.
    if (m_roomId == roomId)
        return;
    m_roomId = roomId;
    Q_EMIT changed();
}

void RoomPanelHolder::release(const QString &roomId)
{
    if (m_roomId != roomId)
        return;
    m_roomId.reset();
    Q_EMIT changed();
}

RoomPanelHolder &gamePickOpen()
{
    static RoomPanelHolder holder;
    return holder;
}

// The panel hangs from the anchor's top right and is shifted to the window's left edge when the
// anchor is too narrow. panelLeast is a floor for the height limit, not for the panel: shorter
// content keeps its own height, and a very low anchor may be overrun at the bottom.
QRect roomPanelRect(QRect anchor, QSize window, int contentHeight)
{
    if (anchor.isEmpty())
        anchor = QRect(QPoint(0, 0), window);
    const int top = anchor.top() + panelTop;
    const int left = std::max(0, anchor.left() + anchor.width() - panelRight - panelWidth);
    const int most = std::max(panelLeast, anchor.top() + anchor.height() - top - panelBottom);
    return {left, top, std::min(panelWidth, window.width()), std::min(contentHeight, most)};
}

namespace {

// The panel's content in a scroll area that grows with it.
QScrollArea *scrolled(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

QCoro::Task<> showSheet(QWidget *context, RoomPanelContent make)
{
    QPointer dialog(new QDialog(context->window()));
    dialog->setObjectName(QStringLiteral("room-panel"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    // The content may keep the close action longer than the dialog lives, so it holds a guarded
    // pointer, not a raw one.
    QPointer<QDialog> held(dialog);
    QWidget *content = make([held] {
        if (held)
            held->reject();
    });
    column->addWidget(scrolled(content, dialog));
    // The limit is taken once, from the window's height at opening; taller content scrolls inside
    // it.
    dialog->setMaximumHeight(int(context->window()->height() * sheetShare));
    co_await showModal(dialog, {.narrowForm = NarrowForm::Sheet});
    if (dialog)
        dialog->deleteLater();
}

} // namespace

RoomPanelLayer::RoomPanelLayer(QWidget *window, QRect anchor, const RoomPanelContent &make)
    : PanelBarrier(window), m_anchor(anchor)
{
    setObjectName(QStringLiteral("room-panel-barrier"));
    panel()->setObjectName(QStringLiteral("room-panel"));
    setLook(panel(), looks::card);
    new SurfaceFill(panel());
    QPointer self(this);
    // The content must exist before arrange() runs, since arrange() uses m_content unchecked.
    m_content = make([self] {
        if (self)
            self->close();
    });
    auto *column = new QVBoxLayout(panel());
    // This 1 px edge on each side is what the "- 2" and "+ 2" in arrange() account for.
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(scrolled(m_content, panel()));
    m_content->installEventFilter(this);
    arrange();
    show();
    raise();
    panel()->setFocus(Qt::OtherFocusReason);
}

void RoomPanelLayer::arrange()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    m_content->setFixedWidth(panelWidth - 2);
    // heightForWidth gives -1 for content whose height doesn't depend on its width, and then the
    // size hint decides. With a 400 px panel the content is measured at 398 px, and a result of
    // 300 asks for a panel 302 px high.
    const int height = m_content->heightForWidth(panelWidth - 2);
    const int wanted = (height > 0 ? height : m_content->sizeHint().height()) + 2;
    panel()->setGeometry(roomPanelRect(m_anchor, window->size(), wanted));
}

bool RoomPanelLayer::eventFilter(QObject *watched, QEvent *event)
{
    // Content that grows or shrinks while open posts a layout request, and the panel is fitted
    // again. The event still goes on to the base class.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        arrange();
    return PanelBarrier::eventFilter(watched, event);
}

QCoro::Task<> openRoomPanel(QWidget *context, QString roomId, RoomPanelContent make)
{
    if (!context)
        co_return;
    gamePickOpen().hold(roomId);
    QWidget *window = context->window();
    if (width_bands::isNarrow(window->width())) {
        co_await showSheet(context, std::move(make));
    } else {
        // A hidden context, or the window itself, gives an empty rectangle, which roomPanelRect
        // replaces with the whole window.
        const QRect anchor = context->isVisible() && context != window
                                 ? QRect(context->mapTo(window, QPoint(0, 0)), context->size())
                                 : QRect();
        auto *layer = new RoomPanelLayer(window, anchor, make);
        co_await layer->untilClosed();
    }
    gamePickOpen().release(roomId);
}

} // namespace tarvolin
