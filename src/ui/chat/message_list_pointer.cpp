/*
 * Resolves mouse and touch points to a row, then to a target inside that row's tile, and turns
 * them into hover state and signals. Row lookups give the row index and the y of the row's top in
 * the viewport; subtracting that y gives the tile coordinates that hit tests use. hover() sets the
 * cursor, active key, toolbar, tip and GIF from one lookup. A click needs press() and then
 * release() on a matching target, while touched() keeps its own state and shares a timer with
 * longPressed(). Once m_menuHeld is set, the active row stays until setMenuHeld(false).
 */
#include "ui/chat/message_list_pointer.h"

#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/list_rules.h"
#include "ui/chat/message_list_selection.h"
#include "ui/chat/message_rows.h"
#include "ui/reactions/reaction_tip.h"
#include "ui/reactions/reactions_view.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>

namespace tarvolin {

using namespace chat_metrics;

// The viewport is the parent and so owns this object. The rows, store and selection are kept as
// references and must outlive it.
MessageListPointer::MessageListPointer(MessageRows &rows, Workspace &store, MessageListSelection &selection,
                                       HoverToolbar *toolbar, QWidget *viewport)
    : QObject(viewport), m_rows(rows), m_store(store), m_selection(selection), m_toolbar(toolbar),
      m_viewport(viewport), m_longPress(new QTimer(this))
{
    // One touch gives at most one long press; touched() starts the timer again for the next.
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &MessageListPointer::longPressed);
}

// Defined here because QPointer's cast needs the complete ReactionTip, which the header only
// declares. Null when no tip is up.
ReactionTip *MessageListPointer::tip() const
{
    return m_tip;
}

void MessageListPointer::setMenuHeld(bool held)
{
    m_menuHeld = held;
    // The pointer may have moved while the menu was open, so the active row is found afresh. The
    // flag must be cleared first, or hover() would keep the old key.
    if (!held)
        hoverAtCursor();
}

void MessageListPointer::hoverAtCursor()
{
    hover(m_viewport->mapFromGlobal(QCursor::pos()));
}

void MessageListPointer::hover(QPoint point)
{
    // These fill in stages: a point in a row but outside its tile's rectangle sets `at` alone and
    // leaves key and target empty.
    std::optional<QString> key;
    std::optional<TileTarget> target;
    std::optional<std::pair<qsizetype, int>> at;
    bool overText = false;
    if (m_viewport->rect().contains(point))
        at = m_rows.rowAt(point);
    if (at) {
        const MessageTile *tile = m_rows.tileAt(at->first);
        const QPoint inRow(point.x(), point.y() - at->second);
        if (tile && tile->tileRect().contains(inRow)) {
            key = list_rules::messageKey(m_rows.messageAt(at->first));
            target = tile->targetAt(inRow);
            overText = tile->isOverText(inRow);
        }
    }
    // A menu opened from a row keeps it active; so does the keyboard's focus without a pointer.
    if (m_menuHeld && m_activeKey)
        key = m_activeKey;
    else if (!key)
        key = m_rows.focusedKey();
    // Cleared on each hover and set only over a link, since press() hands it to menuAsked() with
    // the message under the pointer.
    m_hoveredLink.reset();
    if (target && target->kind == TileTarget::Kind::Text && target->text
        && (target->text->kind == MarkdownTarget::Kind::Link || target->text->kind == MarkdownTarget::Kind::MaskedLink))
        m_hoveredLink = target->text->value;
    // A GIF gets no hand, and a target that leads somewhere wins over the I-beam even during a
    // selection.
    if (target && target->kind != TileTarget::Kind::Gif && m_rows.leadsSomewhere(*target))
        m_viewport->setCursor(Qt::PointingHandCursor);
    else
        m_viewport->setCursor(overText || m_selection.isSelecting() ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (key != m_activeKey) {
        m_activeKey = key;
        m_viewport->update();
    }
    // Not limited to a changed key: the same row may have moved in the viewport or its message
    // changed.
    placeToolbar(key);
    followTip(at, target);
    followGif(at, target);
}

void MessageListPointer::placeToolbar(const std::optional<QString> &key)
{
    // The toolbar over the active, delivered message.
    std::optional<HeldMessage> active;
    int rowTopY = 0;
    // Only placed items are searched, so a key whose row has left the viewport hides the toolbar.
    // Item 0 is the top block, hence row = item - 1: item 3 is row 2.
    for (const MessageListLayout::Placed &placed : m_rows.placedItems()) {
        if (placed.item > 0 && key && list_rules::messageKey(m_rows.messageAt(placed.item - 1)) == *key) {
            active = m_rows.messageAt(placed.item - 1);
            const MessageTile *tile = m_rows.tileAt(placed.item - 1);
            rowTopY = placed.y + (tile ? tile->tileRect().top() : 0);
        }
    }
    if (active && list_rules::isInteractive(*active) && !active->extras().call) {
        const bool mine = active->authorId() == m_store.account().me().id;
        m_toolbar->show(m_store.preferences().recentReactions(m_store.account().me().id).mid(0, 3), m_canWrite,
                        active->message().forwardable(), mine && !active->extras().forward);
        // Comes after show(), which may change the width read here. The y is held at 0 or more, so
        // a row cut off by the viewport's top still has its toolbar in view.
        m_toolbar->move(m_viewport->width() - toolbarRight - m_toolbar->width(),
                        std::max(0, rowTopY - toolbarAbove));
    } else {
        m_toolbar->hide();
    }
}

void MessageListPointer::followGif(const std::optional<std::pair<qsizetype, int>> &at,
                                   const std::optional<TileTarget> &target)
{
    // One GIF moves at a time: the one under the pointer.
    const MessageTile *tile = at ? m_rows.tileAt(at->first) : nullptr;
    if (target && target->kind == TileTarget::Kind::Gif && tile) {
        // Relies on a tile that reports a Gif target also having a gifRect().
        const QRect box = tile->gifRect()->translated(0, at->second);
        // One widget serves all GIFs: it is made on the first hover, then given a new address and
        // place, and only hidden when the pointer leaves.
        if (!m_gif) {
            m_gif = new GifImage(target->value, GifImage::Look{.width = box.width(), .height = box.height(),
                                                               .radius = pictureRadius, .badge = true},
                                 &m_store.preferences(), m_viewport);
            // The widget lies over the row; if it took mouse events, the viewport would stop
            // getting the moves that hover() needs.
            m_gif->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_gif->setUrl(target->value);
        m_gif->setGeometry(box);
        m_gif->setHovered(true);
        m_gif->show();
    } else if (m_gif) {
        m_gif->setHovered(false);
        m_gif->hide();
    }
}

void MessageListPointer::followTip(const std::optional<std::pair<qsizetype, int>> &at,
                                   const std::optional<TileTarget> &target)
{
    const std::optional<HeldMessage> message =
        at && target && target->kind == TileTarget::Kind::Reaction ? std::optional(m_rows.messageAt(at->first))
                                                                   : std::nullopt;
    const MessageTile *tile = message ? m_rows.tileAt(at->first) : nullptr;
    const std::optional<QRect> chip =
        tile && list_rules::isInteractive(*message) ? tile->reactionRect(target->index) : std::nullopt;
    // Message id and reaction value together name the chip: id "42" and value "x" give "42\nx".
    // The same key on the next move keeps the running tip, and the empty key of no chip ends it.
    const QString key = chip ? message->id().text() + u'\n' + target->value : QString();
    if (key == m_tipKey)
        return;
    m_tipKey = key;
    if (m_tip)
        m_tip->deleteLater();   // its end hides its card
    // deleteLater() leaves the object alive until the event loop runs, so the QPointer would not
    // yet be null by itself.
    m_tip = nullptr;
    if (!chip)
        return;
    m_tip = new ReactionTip(m_viewport, chip->translated(0, at->second), m_store, message->message(),
                            message->extras().reactions[target->index], expressionsHere(m_store));
}

// Must run after hover(), which sets the cursor anew each time; this only replaces it with the
// hand over a top part and so never has to restore it.
void MessageListPointer::hoverTop(QPoint point)
{
    const std::optional<ListTop::Part> part = m_viewport->rect().contains(point) ? m_rows.topPartAt(point) : std::nullopt;
    if (part)
        m_viewport->setCursor(Qt::PointingHandCursor);
    if (part == m_topHover)
        return;
    m_topHover = part;
    m_viewport->update();
}

void MessageListPointer::focusLeft()
{
    // Touches nothing of the store: the focus also goes while the window is torn down.
    if (!m_viewport->underMouse() && !m_menuHeld) {
        m_activeKey.reset();
        m_toolbar->hide();
    }
}

void MessageListPointer::move(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A drag is no click.
    if ((event->buttons() & Qt::LeftButton) && m_selection.dragTo(point))
        m_pressed.reset();
    hover(point);
    hoverTop(point);
}

void MessageListPointer::press(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const std::optional<std::pair<qsizetype, int>> at = m_rows.rowAt(point);
    // Any button clears the earlier press, so a right press while the left is down cancels the
    // left click.
    m_pressed.reset();
    m_topPressed = event->button() == Qt::LeftButton ? m_rows.topPartAt(point) : std::nullopt;
    const MessageTile *tile = at ? m_rows.tileAt(at->first) : nullptr;
    const QPoint inRow = at ? QPoint(point.x(), point.y() - at->second) : QPoint();
    // Over text a drag selects it.
    if (event->button() == Qt::LeftButton)
        m_selection.press(point, tile && tile->isOverText(inRow));
    if (!tile)
        return;
    const Message message = m_rows.messageAt(at->first);
    const std::optional<TileTarget> target = tile->targetAt(inRow);
    if (event->button() == Qt::RightButton) {
        // Tested before isInteractive(), so the author's menu also opens on a message that has no
        // menu of its own.
        if (target && target->kind == TileTarget::Kind::Author && !message.authorId.isEmpty()) {
            // Set before the signal: a slot that runs the menu to its end may call
            // setMenuHeld(false) before returning, and that must come last.
            m_menuHeld = true;
            Q_EMIT authorMenuAsked(message, event->globalPosition().toPoint());
            return;
        }
        if (target && target->kind == TileTarget::Kind::Reaction && list_rules::isInteractive(message)) {
            Q_EMIT reactionsAsked(message, target->value);
            return;
        }
        // Copies on their way have no menu.
        if (list_rules::isInteractive(message) && tile->tileRect().contains(inRow)) {
            m_menuHeld = true;
            Q_EMIT menuAsked(message, event->globalPosition().toPoint(), m_hoveredLink);
        }
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = target;
}

// Takes the target by value, so the caller's stays in tile coordinates. A box at (40, 6) in a row
// at 200 becomes (40, 206) in the viewport and is then mapped to the screen, its size unchanged. A
// null box stays null.
TileTarget MessageListPointer::inGlobal(TileTarget target, int rowTop) const
{
    if (!target.box.isNull())
        target.box = QRect(m_viewport->mapToGlobal(target.box.topLeft() + QPoint(0, rowTop)), target.box.size());
    return target;
}

void MessageListPointer::release(QMouseEvent *event)
{
    // The selection is asked first: a release it claims is no click on anything.
    if (event->button() == Qt::LeftButton && m_selection.release())
        return;
    // The stored part is emptied whether or not it matches, so one press gives at most one
    // activation.
    if (const std::optional<ListTop::Part> top = std::exchange(m_topPressed, std::nullopt);
        top && event->button() == Qt::LeftButton && m_rows.topPartAt(event->position().toPoint()) == top) {
        Q_EMIT topActivated(*top);
        return;
    }
    const std::optional<TileTarget> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    const QPoint point = event->position().toPoint();
    const std::optional<std::pair<qsizetype, int>> at = m_rows.rowAt(point);
    const MessageTile *tile = at ? m_rows.tileAt(at->first) : nullptr;
    if (!tile)
        return;
    const std::optional<TileTarget> target = tile->targetAt(QPoint(point.x(), point.y() - at->second));
    // Kind and index must match those of the press, so sliding from one reaction to another in a
    // tile activates neither.
    if (!target || target->kind != pressed->kind || target->index != pressed->index)
        return;
    // Copied: the signal may change the list.
    const Message message = m_rows.messageAt(at->first);
    Q_EMIT activated(inGlobal(*target, at->second), message, event->globalPosition().toPoint());
}

// m_touchMoved means the touch can no longer be a tap, m_touchFired that the long press has
// already acted. Both last until the next TouchBegin.
bool MessageListPointer::touched(QTouchEvent *event)
{
    // Without accepting the begin, Qt would not deliver the updates and the end of this touch.
    event->accept();
    const QStyleHints *hints = QGuiApplication::styleHints();
    // A second finger is no long press.
    if (event->points().size() != 1 || event->type() == QEvent::TouchCancel) {
        m_longPress->stop();
        // Marked as moved so that lifting the remaining finger does not count as a tap.
        m_touchMoved = true;
        return true;
    }
    const QPointF at = event->points().first().position();
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_touchAt = m_touchLast = at;
        m_touchMoved = m_touchFired = false;
        m_longPress->start(hints->mousePressAndHoldInterval());
        return true;
    case QEvent::TouchUpdate:
        // Small jitter stays a tap. With a drag distance of 10, a move of (6, 5) measures 11 and
        // starts scrolling.
        if (!m_touchMoved && (at - m_touchAt).manhattanLength() >= hints->startDragDistance()) {
            m_touchMoved = true;
            m_longPress->stop();
        }
        // A finger that moves scrolls, the content following it.
        if (m_touchMoved && !m_touchFired)
            m_rows.scrollRows(int(std::lround(m_touchLast.y() - at.y())));
        // Updated even below the threshold, so the first scroll covers just the latest step and
        // the content does not jump. A finger going from y 300 to 280 scrolls by 20.
        m_touchLast = at;
        return true;
    case QEvent::TouchEnd: {
        m_longPress->stop();
        if (m_touchMoved || m_touchFired)
            return true;
        // A tap does what a click does.
        m_selection.clear();
        const QPoint point = at.toPoint();
        const std::optional<std::pair<qsizetype, int>> row = m_rows.rowAt(point);
        const MessageTile *tile = row ? m_rows.tileAt(row->first) : nullptr;
        if (const std::optional<TileTarget> target =
                tile ? tile->targetAt(QPoint(point.x(), point.y() - row->second)) : std::nullopt) {
            const Message message = m_rows.messageAt(row->first);
            // No match with a pressed target is needed here, as the finger stayed within the drag
            // distance.
            Q_EMIT activated(inGlobal(*target, row->second), message, m_viewport->mapToGlobal(point));
        }
        return true;
    }
    default:
        return true;
    }
}

void MessageListPointer::longPressed()
{
    // Uses where the finger came down, but looks the row up now, since the list may have changed
    // during the wait.
    const QPoint point = m_touchAt.toPoint();
    const std::optional<std::pair<qsizetype, int>> at = m_rows.rowAt(point);
    const MessageTile *tile = at ? m_rows.tileAt(at->first) : nullptr;
    if (!tile)
        return;
    const Message message = m_rows.messageAt(at->first);
    // Copies on their way have no sheet and their reactions no list.
    if (!list_rules::isInteractive(message))
        return;
    const QPoint inRow(point.x(), point.y() - at->second);
    const std::optional<TileTarget> target = tile->targetAt(inRow);
    // Set only past the checks above, so a held finger on a copy on its way still taps when
    // lifted. From here on, this touch neither scrolls nor taps.
    m_touchFired = true;
    if (target && target->kind == TileTarget::Kind::Reaction) {
        Q_EMIT reactionsAsked(message, target->value);
    } else if (tile->tileRect().contains(inRow)) {
        m_menuHeld = true;
        // A finger may leave no hover behind, so the active row is set by hand; m_menuHeld then
        // makes hover() keep it.
        m_activeKey = list_rules::messageKey(message);
        Q_EMIT sheetAsked(message);
    }
}

} // namespace tarvolin
