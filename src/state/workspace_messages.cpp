// History pages, read marks and the merge of every new message.
#include "state/workspace.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// A full page: older messages may remain.
constexpr qsizetype kPageSize = 50;

QString messagesPath(const QString &channelId)
{
    return QStringLiteral("/channels/") + pathSegment(channelId) + QStringLiteral("/messages");
}

} // namespace

QCoro::Task<> Workspace::loadHistory(QString channelId)
{
    QPointer self(this);
    const JsonValue answer = co_await m_api.get(messagesPath(channelId));
    if (!self || m_disposed)
        co_return;
    QList<Message> page = model::list<Message>(answer);
    std::stable_sort(page.begin(), page.end(), [](const Message &a, const Message &b) {
        return compareIds(a.id, b.id) < 0;
    });
    m_hasMore.insert(channelId, page.size() == kPageSize);
    QList<Message> &list = m_messages[channelId];
    for (Message &kept : list) {
        if (kept.pending || kept.failed)
            page.append(std::move(kept));
    }
    list = std::move(page);
    markRead(channelId);
    notifyListeners();
}

void Workspace::markRead(const QString &channelId)
{
    Channel *channel = heldChannel(channelId);
    if (!channel || !channel->unread())
        return;
    channel->lastReadId = channel->lastMessageId;
    channel->mentionCount = 0;
    const QJsonObject body{{QStringLiteral("message_id"), channel->lastMessageId}};
    detach(m_api.post(QStringLiteral("/channels/") + pathSegment(channelId)
                          + QStringLiteral("/read"),
                      JsonBody(body)),
           QStringLiteral("workspace: mark read"));
}

void Workspace::created(Message message)
{
    const auto list = m_messages.find(message.channelId);
    if (list != m_messages.end()) {
        const auto pending =
            message.nonce ? std::find_if(list->begin(), list->end(),
                                         [&](const Message &m) {
                                             return m.pending && m.nonce == message.nonce;
                                         })
                          : list->end();
        if (pending != list->end()) {
            *pending = message;
        } else if (std::none_of(list->begin(), list->end(),
                                [&](const Message &m) { return m.id == message.id; })) {
            list->append(message);
        }
    }

    if (Channel *channel = heldChannel(message.channelId)) {
        if (compareIds(message.id, channel->lastMessageId) > 0) {
            channel->lastMessageId = message.id;
            if (message.authorId == m_me.id)
                channel->lastReadId = message.id;
            else if (callsMe(message) || isConversation(message.channelId))
                ++channel->mentionCount;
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
        Q_EMIT alert(message);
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
