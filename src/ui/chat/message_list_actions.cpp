// What the parts of a message do when clicked or tapped, and the keys of the list: the arrows
// move the keyboard's focus between messages, Enter opens the focused one's menu, Ctrl+C copies
// the selection, and the page keys scroll.
#include "ui/chat/message_list_view.h"

#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/link_opening.h"
#include "ui/chat/list_rules.h"
#include "ui/chat/message_list_pointer.h"
#include "ui/chat/message_list_selection.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/whole_text_viewer.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

namespace tarvolin {

using namespace chat_metrics;

// Finds the row first, then asks its tile in the tile's own coordinates: a point at y 130 over a
// row placed at 100 is y 30 in the tile. A row without a tile has no targets.
std::optional<std::pair<QString, TileTarget>> MessageListView::targetAt(QPoint point) const
{
    const std::optional<std::pair<qsizetype, int>> at = rowAt(point);
    if (!at || !m_tiles.tile(at->first))
        return std::nullopt;
    const std::optional<TileTarget> target = m_tiles.tile(at->first)->targetAt(QPoint(point.x(), point.y() - at->second));
    if (!target)
        return std::nullopt;
    return std::pair{messages()[at->first].id().text(), *target};
}

// Focus and pointer are remembered by key and turned into the message's present id on each call. A
// key whose row is gone gives none.
std::optional<QString> MessageListView::idOfKey(const std::optional<QString> &key) const
{
    const qsizetype row = key ? rowOfKey(*key) : -1;
    return row >= 0 ? std::optional(messages()[row].id().text()) : std::nullopt;
}

std::optional<QString> MessageListView::activeId() const
{
    return idOfKey(m_pointer->activeKey());
}

// place runs first so that the test uses current positions. Item 0 of the layout is the block
// above the messages and is no row; item 3 is row 2.
std::optional<std::pair<qsizetype, int>> MessageListView::rowAt(QPoint point) const
{
    place();
    const std::optional<MessageListLayout::Placed> placed = m_layout.placedAt(point.y());
    if (!placed || placed->item == 0)
        return std::nullopt;
    return std::pair{placed->item - 1, placed->y};
}

// Repeats the conditions under which activate does something for these kinds, so the two must
// change together. Kinds not named here count as leading somewhere.
bool MessageListView::leadsSomewhere(const TileTarget &target) const
{
    // A person's name leads to their profile card, which may not be there to open.
    if (target.kind == TileTarget::Kind::Author)
        return m_offersProfile;
    if (target.kind == TileTarget::Kind::Text && target.text && target.text->kind == MarkdownTarget::Kind::Person)
        return m_scope && m_scope->onPerson;
    if (target.kind == TileTarget::Kind::Game)
        return m_offersGame;
    return true;
}

// Carries out a click on one part of a message. Most of the optional things a case needs, such as
// a reply, a forward or a scope callback, are tested first, and the click does nothing when they
// are absent.
void MessageListView::activate(const TileTarget &target, const Message &message, QPoint global)
{
    using Kind = TileTarget::Kind;
    switch (target.kind) {
    case Kind::Author:
        if (!message.authorId.isEmpty() && m_offersProfile)
            Q_EMIT authorAsked(message, target.box);
        return;
    case Kind::Quote:
        if (message.extras().replyTo)
            Q_EMIT quoteAsked(*message.extras().replyTo);
        return;
    case Kind::Text: {
        const MarkdownTarget &text = *target.text;
        switch (text.kind) {
        case MarkdownTarget::Kind::Link:
        case MarkdownTarget::Kind::MaskedLink:
            // As in MarkdownText, the scope may take the address itself. Otherwise a plain link
            // opens at once, while a masked one, whose shown words differ from its address, asks
            // first.
            if (m_scope && m_scope->onLink && m_scope->onLink(text.value))
                return;
            if (text.kind == MarkdownTarget::Kind::Link) {
                openWebLink(text.value);
            } else if (isWebLink(text.value)) {
                // Values are passed as parameters, not captured, so the coroutine has its own
                // copies while the question is open; the QPointer turns null if the list is
                // deleted meanwhile.
                auto ask = [](QPointer<QWidget> context, QString where) -> QCoro::Task<> {
                    if (co_await confirmLeaving(context, where))
                        openWebLink(where);
                };
                m_tasks.start([&] { return ask(QPointer<QWidget>(this), text.value); },
                              QStringLiteral("chat: open a masked link"));
            }
            return;
        case MarkdownTarget::Kind::Person:
            if (m_scope && m_scope->onPerson)
                m_scope->onPerson(this, text.value);
            return;
        case MarkdownTarget::Kind::Channel:
            if (m_scope && m_scope->onChannel)
                m_scope->onChannel(text.value);
            return;
        case MarkdownTarget::Kind::Spoiler:
            // For text targets `index` tells which text was hit, the message's own or the
            // forwarded one; each numbers its spoilers separately.
            revealSpoiler(message, TextPart(target.index), text.spoiler);
            return;
        case MarkdownTarget::Kind::ShowMore:
            // The forwarded content is taken only when the part is Forwarded and a forward is
            // still there; in every other case the message's own content is shown.
            WholeTextViewer::openOver(this, TextPart(target.index) == TextPart::Forwarded
                                                    && message.extras().forward
                                                ? message.extras().forward->content
                                                : message.content);
            return;
        }
        return;
    }
    case Kind::Reaction:
        if (list_rules::isInteractive(message))
            Q_EMIT reactAsked(message, target.value);
        return;
    case Kind::Retry:
        if (message.failed)
            Q_EMIT retryAsked(message);
        return;
    case Kind::Picture: {
        // The clicked picture's index is turned into a gallery and the position to start at, so
        // the viewer can open on that picture.
        const auto [gallery, start] = MessageTile::galleryOf(message, target.index);
        Q_EMIT pictureOpened(gallery, start);
        return;
    }
    case Kind::File:
    case Kind::EmbedLink:
        // Only web addresses leave the app; anything else a message carries is refused.
        openWebLink(target.value);
        return;
    case Kind::ForwardOrigin:
        // Both the channel and the message must be known to go to the original.
        if (message.extras().forward && message.extras().forward->channelId && message.extras().forward->messageId)
            m_store.place().goToMessage(*message.extras().forward->channelId, *message.extras().forward->messageId);
        return;
    case Kind::Game:
        if (m_offersGame)
            Q_EMIT gameAsked(target.value);
        return;
    case Kind::Gif:
        return;
    case Kind::InviteLink:
        Q_EMIT inviteAsked(target.value);
        return;
    case Kind::Invite:
        // Only the More action needs the click's global position, to place its menu.
        if (InviteCard::Action(target.index) == InviteCard::Action::More)
            inviteMenu(global);
        else
            activateInvite(InviteCard::Action(target.index));
        return;
    case Kind::JoinCall:
        if (m_voice)
            m_voice->startJoin(message.channelId);
        return;
    }
    Q_UNUSED(global);
}

// Marks one spoiler as shown and has the row's tile built again. The message is found by key, and
// nothing happens if it has left the list or its forward is gone.
void MessageListView::revealSpoiler(const Message &message, TextPart part, int number)
{
    const qsizetype row = rowOfKey(list_rules::messageKey(message));
    if (row < 0 || (part == TextPart::Forwarded && !message.extras().forward))
        return;
    const QString &text = part == TextPart::Own ? message.content : message.extras().forward->content;
    RevealedSpoilers &shown = m_tiles.revealed(row)[int(part)];
    // Numbers belong to the exact text they were revealed in. If an edit changed the text, the old
    // numbers are dropped before the new one is added, so no other spoiler opens by accident.
    if (shown.text != text)
        shown = RevealedSpoilers{text, {}};
    shown.numbers.insert(number);
    // The tile still shows the spoiler hidden, so it is dropped before settle brings the list up
    // to date.
    dropTile(row);
    settle();
}

std::optional<QString> MessageListView::focusedId() const
{
    return idOfKey(m_focusKey);
}

// Moves the keyboard's focus by `step` messages and brings the new one into view. If the focused
// message no longer exists, it starts over as if nothing had focus.
void MessageListView::moveFocus(int step)
{
    const MessageList &list = messages();
    if (list.isEmpty())
        return;
    qsizetype row = -1;
    if (const std::optional<QString> id = focusedId())
        row = m_store.messages().rowOf(m_channelId, *id);
    if (row < 0) {
        // The first arrow picks the newest message in view.
        const QStringList shown = shownIds();
        // With nothing in view, the newest message of the whole list is taken.
        row = shown.isEmpty() ? list.size() - 1 : m_store.messages().rowOf(m_channelId, shown.last());
    } else {
        // Stops at both ends: a step of -1 from row 0 stays on row 0.
        row = std::clamp<qsizetype>(row + step, 0, list.size() - 1);
    }
    // Stored as a key, not a row, so rows added or removed around the message do not move the
    // focus to another one.
    m_focusKey = list_rules::messageKey(list[row]);
    // Into view: above the top it comes to the top, below the bottom to the bottom.
    const std::optional<QRect> rect = rowRect(list[row].id().text());
    const int height = viewport()->height();
    // A message without a rectangle is treated like one above the top. Items are one ahead of
    // rows, hence row + 1. The height is capped at the viewport's: in a view of 600, a message of
    // 80 passes 80 and one of 900 passes 600. Below the view, QRect::bottom is the last pixel
    // inside, so a bottom of 620 scrolls by 21 and ends on pixel 599.
    if (!rect || rect->top() < 0)
        placeAt(row + 1, std::min(height, measure(row + 1)));
    else if (rect->bottom() >= height)
        scrollByPixels(rect->bottom() - height + 1);
    settle();
}

void MessageListView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Going to another control clears the selection; a menu opened over it keeps it.
    const Qt::FocusReason reason = event->reason();
    // A popup or a change of window gives another reason and so leaves the selection alone.
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        clearSelection();
    m_pointer->focusLeft();
    viewport()->update();
}

// The key is kept while the list is without focus, so the same message is focused when the focus
// returns.
std::optional<QString> MessageListView::focusedKey() const
{
    return hasFocus() ? m_focusKey : std::nullopt;
}

void MessageListView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer->move(event);
}

void MessageListView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    m_pointer->press(event);
}

void MessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pointer->release(event);
}

void MessageListView::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    m_pointer->hover(QPoint(-1, -1));
}

void MessageListView::wheelEvent(QWheelEvent *event)
{
    // A pixel delta is used as it is; otherwise one notch of 120 moves by wheelStep. Qt counts
    // turning up as positive while scrollByPixels counts down as positive, hence the minus.
    const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y() * wheelStep / 120;
    scrollByPixels(-dy);
    event->accept();
}

void MessageListView::keyPressEvent(QKeyEvent *event)
{
    // Tested before the switch, since it is a key combination. It is consumed even with no
    // selection, so it does not reach the base class.
    if (event->matches(QKeySequence::Copy)) {
        if (m_selection->text())
            Q_EMIT copyAsked();
        return;
    }
    // A page is four fifths of the view, so some of the old content stays visible: a view of 600
    // moves by 480. In a very low view keyStep is the least.
    const int page = std::max(keyStep, viewport()->height() * 4 / 5);
    switch (event->key()) {
    case Qt::Key_Up:
        moveFocus(-1);
        return;
    case Qt::Key_Down:
        moveFocus(1);
        return;
    case Qt::Key_Menu:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The menu opens at the centre of the focused message, so a message without a rectangle
        // opens none.
        if (const std::optional<QString> id = focusedId(); id && rowRect(*id)) {
            const qsizetype row = m_store.messages().rowOf(m_channelId, *id);
            if (row >= 0 && list_rules::isInteractive(messages()[row])) {
                // Set before the signal, so the pointer's state is ready when the menu opens.
                m_pointer->setMenuHeld(true);
                Q_EMIT menuAsked(messages()[row], viewport()->mapToGlobal(rowRect(*id)->center()), std::nullopt);
            }
        }
        return;
    case Qt::Key_PageUp:
        scrollByPixels(-page);
        return;
    case Qt::Key_PageDown:
        scrollByPixels(page);
        return;
    case Qt::Key_End:
        scrollToNewest();
        return;
    case Qt::Key_Home:
        scrollToOldest();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// The scroll area receives its viewport's touches here. The result tells Qt whether the touch was
// taken; a refused TouchBegin would bring no further updates of that touch.
bool MessageListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return m_pointer->touched(static_cast<QTouchEvent *>(event));
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}


ReactionTip *MessageListView::reactionTip() const
{
    return m_pointer->tip();
}

} // namespace tarvolin
