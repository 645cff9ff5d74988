// The message list's top item under the pointer: the friend button of a direct conversation's
// start block.
#include "ui/chat/message_list_view.h"

#include "api/detach.h"
#include "state/workspace.h"
#include "ui/common/attempt.h"

std::optional<ListTop::Part> MessageListView::topPartAt(QPoint point) const
{
    place();
    for (const Placed &placed : m_placed) {
        if (placed.item == 0)
            return m_top.partAt(point - QPoint(0, placed.y), viewport()->width(),
                                m_store.messages().hasMore(m_channelId));
    }
    return std::nullopt;
}

void MessageListView::hoverTop(QPoint point)
{
    const std::optional<ListTop::Part> part = viewport()->rect().contains(point) ? topPartAt(point) : std::nullopt;
    if (part)
        viewport()->setCursor(Qt::PointingHandCursor);
    if (part == m_topHover)
        return;
    m_topHover = part;
    viewport()->update();
}

void MessageListView::activateTop(ListTop::Part part)
{
    switch (part) {
    case ListTop::Part::FriendButton: {
        // The button changes when the store tells of the new relationship; a failure toasts.
        const StartBlock &block = m_top.block();
        detach(attempt(this, friend_button::press(m_store, block.friendState, block.personId, block.personUsername)),
               QStringLiteral("chat: friend button"));
        return;
    }
    }
}
