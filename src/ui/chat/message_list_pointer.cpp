// The message list's pointer and keys: hover and the toolbar over the active row, the moving GIF,
// clicks on the parts of a tile, menus, the wheel and the scrolling keys.
#include "ui/chat/message_list_view.h"

#include "state/preferences.h"
#include "state/voice_engine.h"
#include "state/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/link_opening.h"
#include "ui/chat/list_rules.h"
#include "ui/chat/message_list_selection.h"
#include "ui/chat/mention_scope.h"
#include "ui/reactions/reaction_tip.h"
#include "ui/reactions/reactions_view.h"
#include "ui/chat/whole_text_viewer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

using namespace chat_metrics;

namespace {

bool isInteractive(const Message &message)
{
    return !message.pending && !message.failed;
}

}  // namespace

std::optional<std::pair<QString, TileTarget>> MessageListView::targetAt(QPoint point) const
{
    const std::optional<std::pair<qsizetype, int>> at = rowAt(point);
    if (!at || !m_tiles.tile(at->first))
        return std::nullopt;
    const std::optional<TileTarget> target = m_tiles.tile(at->first)->targetAt(QPoint(point.x(), point.y() - at->second));
    if (!target)
        return std::nullopt;
    return std::pair{messages()[at->first].id.text(), *target};
}

std::optional<QString> MessageListView::activeId() const
{
    if (!m_hoverKey)
        return std::nullopt;
    for (const Message &message : messages()) {
        if (list_rules::messageKey(message) == *m_hoverKey)
            return message.id.text();
    }
    return std::nullopt;
}

std::optional<std::pair<qsizetype, int>> MessageListView::rowAt(QPoint point) const
{
    place();
    const std::optional<MessageListLayout::Placed> placed = m_layout.placedAt(point.y());
    if (!placed || placed->item == 0)
        return std::nullopt;
    return std::pair{placed->item - 1, placed->y};
}

void MessageListView::updateHover(QPoint point)
{
    std::optional<QString> key;
    std::optional<TileTarget> target;
    std::optional<std::pair<qsizetype, int>> at;
    bool overText = false;
    if (viewport()->rect().contains(point))
        at = rowAt(point);
    if (at) {
        const MessageTile *tile = m_tiles.tile(at->first);
        const QPoint inRow(point.x(), point.y() - at->second);
        if (tile && tile->tileRect().contains(inRow)) {
            key = list_rules::messageKey(messages()[at->first]);
            target = tile->targetAt(inRow);
            overText = tile->isOverText(inRow);
        }
    }
    // A menu opened from a row keeps it active; so does the keyboard's focus without a pointer.
    if (m_menuHeld && m_hoverKey)
        key = m_hoverKey;
    else if (!key && hasFocus() && m_focusKey)
        key = m_focusKey;
    m_hoveredLink.reset();
    if (target && target->kind == TileTarget::Kind::Text && target->text
        && (target->text->kind == MarkdownTarget::Kind::Link || target->text->kind == MarkdownTarget::Kind::MaskedLink))
        m_hoveredLink = target->text->value;
    if (target && target->kind != TileTarget::Kind::Gif && leadsSomewhere(*target))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(overText || m_selection->isSelecting() ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (key != m_hoverKey) {
        m_hoverKey = key;
        viewport()->update();
    }

    // The toolbar over the active, delivered message.
    const Message *active = nullptr;
    int rowTopY = 0;
    for (const MessageListLayout::Placed &placed : m_layout.placed()) {
        if (placed.item > 0 && key && list_rules::messageKey(messages()[placed.item - 1]) == *key) {
            active = &messages()[placed.item - 1];
            const MessageTile *tile = m_tiles.tile(placed.item - 1);
            rowTopY = placed.y + (tile ? tile->tileRect().top() : 0);
        }
    }
    if (active && isInteractive(*active) && !active->extras().call) {
        const bool mine = active->authorId == m_store.account().me().id;
        m_toolbar->show(m_store.preferences().recentReactions(m_store.account().me().id).mid(0, 3), m_canWrite,
                        active->forwardable(), mine && !active->extras().forward);
        m_toolbar->move(viewport()->width() - toolbarRight - m_toolbar->width(),
                        std::max(0, rowTopY - toolbarAbove));
    } else {
        m_toolbar->hide();
    }

    followTip(at, target);

    // One GIF moves at a time: the one under the pointer.
    const bool overGif = target && target->kind == TileTarget::Kind::Gif && at && m_tiles.tile(at->first);
    if (overGif) {
        const QRect box = m_tiles.tile(at->first)->gifRect()->translated(0, at->second);
        if (!m_gif) {
            m_gif = new GifImage(target->value, GifImage::Look{.width = box.width(), .height = box.height(),
                                                               .radius = pictureRadius, .badge = true},
                                 &m_store.preferences(), viewport());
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

bool MessageListView::leadsSomewhere(const TileTarget &target) const
{
    // A person's name leads to their profile card, which may not be there to open.
    if (target.kind == TileTarget::Kind::Author)
        return m_offersProfile;
    if (target.kind == TileTarget::Kind::Text && target.text && target.text->kind == MarkdownTarget::Kind::Person)
        return m_scope && m_scope->onPerson;
    return true;
}

ReactionTip *MessageListView::reactionTip() const
{
    return m_tip;
}

void MessageListView::followTip(const std::optional<std::pair<qsizetype, int>> &at,
                                const std::optional<TileTarget> &target)
{
    const Message *message = at && target && target->kind == TileTarget::Kind::Reaction ? &messages()[at->first] : nullptr;
    const std::optional<QRect> chip =
        message && isInteractive(*message) && m_tiles.tile(at->first) ? m_tiles.tile(at->first)->reactionRect(target->index)
                                                                     : std::nullopt;
    const QString key = chip ? message->id.text() + u'\n' + target->value : QString();
    if (key == m_tipKey)
        return;
    m_tipKey = key;
    if (m_tip)
        m_tip->deleteLater();   // its end hides its card
    m_tip = nullptr;
    if (!chip)
        return;
    m_tip = new ReactionTip(viewport(), chip->translated(0, at->second), m_store, *message,
                            message->extras().reactions[target->index], expressionsHere(m_store));
}

void MessageListView::activate(const TileTarget &target, const Message &message, QPoint global)
{
    using Kind = TileTarget::Kind;
    switch (target.kind) {
    case Kind::Author:
        if (!message.authorId.isEmpty() && m_offersProfile)
            Q_EMIT authorAsked(message);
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
            if (m_scope && m_scope->onLink && m_scope->onLink(text.value))
                return;
            if (text.kind == MarkdownTarget::Kind::Link) {
                openWebLink(text.value);
            } else if (isWebLink(text.value)) {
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
            revealSpoiler(message, TextPart(target.index), text.spoiler);
            return;
        case MarkdownTarget::Kind::ShowMore:
            WholeTextViewer::openOver(this, TextPart(target.index) == TextPart::Forwarded
                                                    && message.extras().forward
                                                ? message.extras().forward->content
                                                : message.content);
            return;
        }
        return;
    }
    case Kind::Reaction:
        if (isInteractive(message))
            Q_EMIT reactAsked(message, target.value);
        return;
    case Kind::Retry:
        if (message.failed)
            Q_EMIT retryAsked(message);
        return;
    case Kind::Picture: {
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
        if (message.extras().forward && message.extras().forward->channelId && message.extras().forward->messageId)
            m_store.place().goToMessage(*message.extras().forward->channelId, *message.extras().forward->messageId);
        return;
    case Kind::Gif:
        return;
    case Kind::Game:
        Q_EMIT gameAsked(target.value);
        return;
    case Kind::Invite:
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

void MessageListView::revealSpoiler(const Message &message, TextPart part, int number)
{
    const qsizetype row = rowOfKey(list_rules::messageKey(message));
    if (row < 0 || (part == TextPart::Forwarded && !message.extras().forward))
        return;
    const QString &text = part == TextPart::Own ? message.content : message.extras().forward->content;
    RevealedSpoilers &shown = m_tiles.revealed(row)[int(part)];
    if (shown.text != text)
        shown = RevealedSpoilers{text, {}};
    shown.numbers.insert(number);
    dropTile(row);
    settle();
}

void MessageListView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        if (m_selection->dragTo(event->position().toPoint()))
            m_pressed.reset();   // a drag is no click
    updateHover(event->position().toPoint());
    hoverTop(event->position().toPoint());
}

std::optional<QString> MessageListView::focusedId() const
{
    if (!m_focusKey)
        return std::nullopt;
    for (const Message &message : messages()) {
        if (list_rules::messageKey(message) == *m_focusKey)
            return message.id.text();
    }
    return std::nullopt;
}

void MessageListView::moveFocus(int step)
{
    const QList<Message> &list = messages();
    if (list.isEmpty())
        return;
    qsizetype row = -1;
    if (const std::optional<QString> id = focusedId())
        row = m_store.messages().rowOf(m_channelId, *id);
    if (row < 0) {
        // The first arrow picks the newest message in view.
        const QStringList shown = shownIds();
        row = shown.isEmpty() ? list.size() - 1 : m_store.messages().rowOf(m_channelId, shown.last());
    } else {
        row = std::clamp<qsizetype>(row + step, 0, list.size() - 1);
    }
    m_focusKey = list_rules::messageKey(list[row]);
    // Into view: above the top it comes to the top, below the bottom to the bottom.
    const std::optional<QRect> rect = rowRect(list[row].id.text());
    const int height = viewport()->height();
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
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        clearSelection();
    // Touches nothing of the store: the focus also goes while the window is torn down.
    if (!viewport()->underMouse() && !m_menuHeld) {
        m_hoverKey.reset();
        m_toolbar->hide();
    }
    viewport()->update();
}

void MessageListView::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    updateHover(QPoint(-1, -1));
}

void MessageListView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const std::optional<std::pair<qsizetype, int>> at = rowAt(point);
    m_pressed.reset();
    m_topPressed = event->button() == Qt::LeftButton ? topPartAt(point) : std::nullopt;
    const MessageTile *tile = at ? m_tiles.tile(at->first) : nullptr;
    const QPoint inRow = at ? QPoint(point.x(), point.y() - at->second) : QPoint();
    // Over text a drag selects it.
    if (event->button() == Qt::LeftButton)
        m_selection->press(point, tile && tile->isOverText(inRow));
    if (!tile)
        return;
    const Message message = messages()[at->first];
    const std::optional<TileTarget> target = tile->targetAt(inRow);
    if (event->button() == Qt::RightButton) {
        if (target && target->kind == TileTarget::Kind::Author && !message.authorId.isEmpty()) {
            m_menuHeld = true;
            Q_EMIT authorMenuAsked(message, event->globalPosition().toPoint());
            return;
        }
        if (target && target->kind == TileTarget::Kind::Reaction && isInteractive(message)) {
            Q_EMIT reactionsAsked(message, target->value);
            return;
        }
        // Copies on their way have no menu.
        if (isInteractive(message) && tile->tileRect().contains(inRow)) {
            m_menuHeld = true;
            Q_EMIT menuAsked(message, event->globalPosition().toPoint(), m_hoveredLink);
        }
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = target;
}

void MessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_selection->release())
        return;
    if (const std::optional<ListTop::Part> top = std::exchange(m_topPressed, std::nullopt);
        top && event->button() == Qt::LeftButton && topPartAt(event->position().toPoint()) == top) {
        activateTop(*top);
        return;
    }
    const std::optional<TileTarget> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    const QPoint point = event->position().toPoint();
    const std::optional<std::pair<qsizetype, int>> at = rowAt(point);
    if (!at || !m_tiles.tile(at->first))
        return;
    const QPoint inRow(point.x(), point.y() - at->second);
    const std::optional<TileTarget> target = m_tiles.tile(at->first)->targetAt(inRow);
    if (!target || target->kind != pressed->kind || target->index != pressed->index)
        return;
    // Copied: the signal may change the list.
    const Message message = messages()[at->first];
    activate(*target, message, event->globalPosition().toPoint());
}

void MessageListView::wheelEvent(QWheelEvent *event)
{
    const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y() * wheelStep / 120;
    scrollByPixels(-dy);
    event->accept();
}

void MessageListView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (m_selection->text())
            Q_EMIT copyAsked();
        return;
    }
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
        if (const std::optional<QString> id = focusedId(); id && rowRect(*id)) {
            const qsizetype row = m_store.messages().rowOf(m_channelId, *id);
            if (row >= 0 && isInteractive(messages()[row])) {
                m_menuHeld = true;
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

bool MessageListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touched(static_cast<QTouchEvent *>(event));
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

bool MessageListView::touched(QTouchEvent *event)
{
    event->accept();
    const QStyleHints *hints = QGuiApplication::styleHints();
    // A second finger is no long press.
    if (event->points().size() != 1 || event->type() == QEvent::TouchCancel) {
        m_longPress->stop();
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
        if (!m_touchMoved && (at - m_touchAt).manhattanLength() >= hints->startDragDistance()) {
            m_touchMoved = true;
            m_longPress->stop();
        }
        // A finger that moves scrolls, the content following it.
        if (m_touchMoved && !m_touchFired)
            scrollByPixels(int(std::lround(m_touchLast.y() - at.y())));
        m_touchLast = at;
        return true;
    case QEvent::TouchEnd: {
        m_longPress->stop();
        if (m_touchMoved || m_touchFired)
            return true;
        // A tap does what a click does.
        clearSelection();
        const QPoint point = at.toPoint();
        if (const std::optional<std::pair<QString, TileTarget>> target = targetAt(point)) {
            const qsizetype row = m_store.messages().rowOf(m_channelId, target->first);
            if (row >= 0) {
                const Message message = messages()[row];
                activate(target->second, message, viewport()->mapToGlobal(point));
            }
        }
        return true;
    }
    default:
        return true;
    }
}

void MessageListView::longPressed()
{
    const QPoint point = m_touchAt.toPoint();
    const std::optional<std::pair<qsizetype, int>> at = rowAt(point);
    if (!at || !m_tiles.tile(at->first))
        return;
    const Message message = messages()[at->first];
    // Copies on their way have no sheet and their reactions no list.
    if (!isInteractive(message))
        return;
    const QPoint inRow(point.x(), point.y() - at->second);
    const MessageTile &tile = *m_tiles.tile(at->first);
    const std::optional<TileTarget> target = tile.targetAt(inRow);
    m_touchFired = true;
    if (target && target->kind == TileTarget::Kind::Reaction) {
        Q_EMIT reactionsAsked(message, target->value);
    } else if (tile.tileRect().contains(inRow)) {
        m_menuHeld = true;
        m_hoverKey = list_rules::messageKey(message);
        Q_EMIT sheetAsked(message);
    }
}
