// What every new message does to the store: counters, typing and alerts.
#include "state/workspace.h"

#include "api/detach.h"
#include "api/models/model_reading.h"
#include "api/saturating.h"

#include <algorithm>

void Workspace::created(Message message)
{
    merge(message);

    if (Channel *channel = heldChannel(message.channelId)) {
        if (compareIds(message.id, channel->lastMessageId) > 0) {
            channel->lastMessageId = message.id;
            if (message.authorId == m_me.id)
                channel->lastReadId = message.id;
            else if (callsMe(message) || isConversation(message.channelId))
                channel->mentionCount = saturatingAdd(channel->mentionCount, 1);
            sortConversations();
        }
    } else if (!channelById(message.channelId)) {
        // A message in a channel the store does not hold comes from a new conversation.
        detach(reloadConversations(), QStringLiteral("workspace: conversations"));
    }

    const auto typers = m_typingUntil.find(message.channelId);
    if (typers != m_typingUntil.end() && message.authorId) {
        typers->removeIf([&](const auto &typer) { return typer.first == *message.authorId; });
    }

    if (worthAlert(message) && !m_disposed)
        Q_EMIT alerts(message);
}

bool Workspace::worthAlert(const Message &message) const
{
    if (message.authorId == m_me.id || m_me.status == u"busy" || muted(message.channelId))
        return false;
    const QString level = levelOf(message.channelId);
    if (level == u"nothing")
        return false;
    return level != u"mentions" || callsMe(message) || isConversation(message.channelId);
}

bool Workspace::isConversation(const QString &channelId) const
{
    return std::any_of(m_conversations.begin(), m_conversations.end(),
                       [&](const Conversation &c) { return c.channel.id == channelId; });
}
