/*
 * Lays a child widget over the window, puts the picker panel on it and wraps the caller's
 * callbacks so that a pick can close the panel first. Every way of closing ends in dismiss(),
 * which hides the layer, gives the focus back and schedules the deletion. An event filter on the
 * window places the panel again after a resize, from the anchor taken at opening.
 */
#include "ui/expressions/picker_layer.h"

#include "ui/common/keep_on_top.h"

#include "ui/expressions/emoji_sections.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace tarvolin {

// The focused widget is noted here, before open() moves the focus to the search field, so that
// dismiss() can return it.
PickerLayer::PickerLayer(QWidget *window, std::optional<QRect> anchor)
    : QWidget(window), m_anchor(anchor), m_focusBefore(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("pickerLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    new KeepOnTop(this);
}

PickerLayer *PickerLayer::open(QWidget *context, Workspace &store, PickerCalls calls)
{
    QWidget *window = context->window();
    std::optional<QRect> anchor;
    // When the window itself asks there is no control to sit beside, so the anchor stays empty.
    if (context != window)
        anchor = QRect(context->mapTo(window, QPoint(0, 0)), context->size());
    auto *layer = new PickerLayer(window, anchor);
    const QPointer<PickerLayer> guard(layer);
    // A pick without Shift closes the panel before the caller acts, so the caller may open
    // something else at once.
    const auto closing = [guard](bool keepOpen) {
        if (!keepOpen && guard)
            guard->dismiss();
    };
    ExpressionPicker::Handlers handlers;
    handlers.onEmoji = [closing, onEmoji = calls.onEmoji](const PickedEmoji &emoji, bool keepOpen) {
        closing(keepOpen);
        onEmoji(emoji);
    };
    // The handler stays unset when the caller gave no callback, so the panel can tell that this
    // kind of pick is not offered.
    if (calls.onSticker) {
        handlers.onSticker = [closing, onSticker = calls.onSticker](const ServerSticker &sticker, bool keepOpen) {
            closing(keepOpen);
            onSticker(sticker);
        };
    }
    if (calls.onGif) {
        handlers.onGif = [closing, onGif = calls.onGif](const Gif &gif, const QString &query, bool keepOpen) {
            closing(keepOpen);
            onGif(gif, query);
        };
    }
    if (calls.onAddSticker) {
        handlers.onAddSticker = [closing, onAddSticker = calls.onAddSticker] {
            closing(false);
            onAddSticker();
        };
    }
    layer->m_picker = new ExpressionPicker(store, std::move(handlers), layer);
    // Needs the panel made above, and runs before show() so that the layer first appears with the
    // panel in its place.
    layer->place();
    layer->show();
    layer->raise();
    layer->m_picker->search()->setFocus(Qt::PopupFocusReason);
    return layer;
}

void PickerLayer::place()
{
    if (QWidget *window = parentWidget()) {
        setGeometry(window->rect());
        m_picker->setGeometry(pickerPlacement(window->size(), m_anchor));
    }
}

void PickerLayer::dismiss()
{
    // Makes a second call harmless: focus is restored and deletion scheduled just once.
    if (isHidden())
        return;
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    // A pick handler that belongs to the panel may still be running and has yet to call the
    // caller's function, so the layer must outlive this call.
    deleteLater();
}

bool PickerLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void PickerLayer::mousePressEvent(QMouseEvent *event)
{
    // A press that the panel leaves unhandled also arrives here, so its position is checked before
    // closing.
    if (!m_picker->geometry().contains(event->position().toPoint()))
        dismiss();
}

void PickerLayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvolin
