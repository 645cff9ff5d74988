// A channel's loaded messages: history pages, the merge of every new message and read marks.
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

// The user's own copies under delivery, which the server does not know by their ids.
bool isOwnCopy(const Message &message)
{
    return message.pending || message.failed;
}

} // namespace

QCoro::Task<> Workspace::loadHistory(QString channelId, bool older)
{
    Api::Query query;
    QString anchor;   // the oldest message the server knows of, for an older page
    if (older) {
        const auto list = m_messages.constFind(channelId);
        if (list == m_messages.cend() || !m_hasMore.value(channelId, true))
            co_return;
        const auto oldest = std::find_if_not(list->begin(), list->end(), isOwnCopy);
        if (oldest == list->end())
            co_return;
        anchor = oldest->id;
        query.append({QStringLiteral("before"), anchor});
    }

    QPointer self(this);
    const QString path =
        QStringLiteral("/channels/") + pathSegment(channelId) + QStringLiteral("/messages");
    const JsonValue answer = co_await m_api.get(path, query);
    if (!self || m_disposed)
        co_return;
    QList<Message> page = model::list<Message>(answer);
    const bool full = page.size() == kPageSize;
    std::stable_sort(page.begin(), page.end(), [](const Message &a, const Message &b) {
        return compareIds(a.id, b.id) < 0;
    });
    // A message the server lists twice is shown once.
    page.erase(std::unique(page.begin(), page.end(),
                           [](const Message &a, const Message &b) { return a.id == b.id; }),
               page.end());
    // A list made again meanwhile (READY empties them) no longer ends where this page begins.
    if (older && position(channelId, anchor) < 0)
        co_return;
    m_hasMore.insert(channelId, full);
    QList<Message> &list = m_messages[channelId];
    QSet<QString> &ids = m_listedIds[channelId];

    if (older) {
        QList<Message> missing;
        for (Message &message : page) {
            if (position(channelId, message.id) < 0)
                missing.append(std::move(message));
        }
        for (const Message &message : std::as_const(missing))
            ids.insert(message.id);
        missing.append(std::move(list));
        list = std::move(missing);
        notifyListeners();
        co_return;
    }

    // Messages that came through the gateway while the page was on its way are newer than the
    // page and stay; so do the copies under delivery, unless the page holds the server's own.
    const QString newest = page.isEmpty() ? QStringLiteral("0") : page.last().id;
    QSet<QString> pageNonces;
    for (const Message &message : std::as_const(page)) {
        if (message.nonce)
            pageNonces.insert(*message.nonce);
    }
    QList<Message> newer;
    QList<Message> copies;
    for (Message &held : list) {
        if (isOwnCopy(held)) {
            if (!held.nonce || !pageNonces.contains(*held.nonce))
                copies.append(std::move(held));
        } else if (compareIds(held.id, newest) > 0) {
            newer.append(std::move(held));
        }
    }
    list = std::move(page);
    list.append(std::move(newer));
    list.append(std::move(copies));
    ids.clear();
    for (const Message &message : std::as_const(list))
        ids.insert(message.id);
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

void Workspace::merge(const Message &message)
{
    const auto list = m_messages.find(message.channelId);
    if (list == m_messages.end()) {
        m_listedIds.remove(message.channelId);
        return;
    }
    QSet<QString> &ids = m_listedIds[message.channelId];
    // A failed copy counts too: a post whose answer was lost may still have been stored.
    if (message.nonce) {
        const qsizetype copy = position(message.channelId, QStringLiteral("~") + *message.nonce);
        if (copy >= 0 && isOwnCopy((*list)[copy])) {
            ids.remove((*list)[copy].id);
            (*list)[copy] = message;
            ids.insert(message.id);
            return;
        }
    }
    if (position(message.channelId, message.id) >= 0)
        return;
    list->append(message);
    ids.insert(message.id);
}

qsizetype Workspace::position(const QString &channelId, const QString &id) const
{
    const auto ids = m_listedIds.constFind(channelId);
    const auto list = m_messages.constFind(channelId);
    if (ids == m_listedIds.cend() || !ids->contains(id) || list == m_messages.cend())
        return -1;
    for (qsizetype i = list->size() - 1; i >= 0; --i) {
        if ((*list)[i].id == id)
            return i;
    }
    return -1;
}
