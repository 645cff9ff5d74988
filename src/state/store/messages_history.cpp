// A channel's loaded messages: history pages, the merge of every new message and read marks.
#include "state/store/messages.h"

#include "api/api.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/store/workspace.h"

#include <QJsonObject>

#include <algorithm>

namespace tarvolin {

namespace {

// A full page: older messages may remain.
constexpr qsizetype kPageSize = 50;

} // namespace

QCoro::Task<> Messages::loadHistory(QString channelId, bool older, ReadMark read)
{
    Api::Query query;
    QString anchor;   // the oldest message the server knows of, for an older page
    if (older) {
        const auto list = m_lists.constFind(channelId);
        if (list == m_lists.cend() || !hasMore(channelId))
            co_return;
        const auto oldest = std::find_if_not(list->begin(), list->end(), isOwnCopy);
        if (oldest == list->end())
            co_return;
        anchor = (*oldest).id().text();
        query.append({QStringLiteral("before"), anchor});
    }

    QPointer self(this);
    // Forgets the newest page's request however the wait ends, failures included.
    struct Asked
    {
        QPointer<Messages> messages;
        QString channelId;
        ~Asked()
        {
            if (messages && !channelId.isEmpty())
                messages->m_newestAsked.remove(channelId);
        }
    } asked{self, older ? QString() : channelId};
    if (!older)
        m_newestAsked.insert(channelId);
    const QString path = routes::messages(channelId);
    const JsonValue answer = co_await m_root.api().get(path, query);
    if (!self || m_root.isDisposed())
        co_return;
    QList<Message> page = model::list<Message>(answer);
    const bool full = page.size() == kPageSize;
    std::stable_sort(page.begin(), page.end(), [](const Message &a, const Message &b) {
        return a.id.compare(b.id) < 0;
    });
    // A message the server lists twice is shown once.
    page.erase(std::unique(page.begin(), page.end(),
                           [](const Message &a, const Message &b) { return a.id == b.id; }),
               page.end());
    // A list made again meanwhile (READY empties them) no longer ends where this page begins.
    if (older && rowOf(channelId, anchor) < 0)
        co_return;
    m_hasMore.insert(channelId, full);
    MessageList &list = listOf(channelId);

    if (older) {
        QList<Message> missing;
        for (Message &message : page) {
            if (list.rowOf(message.id) < 0) {
                dropForeignNonce(message);
                missing.append(std::move(message));
            }
        }
        const qsizetype count = missing.size();
        list.prepend(missing);
        tellInserted(channelId, 0, count);
        m_root.notifyListeners();
        co_return;
    }

    // Messages that came through the gateway while the page was on its way are newer than the
    // page and stay; so do the copies under delivery, unless the page holds the server's own.
    const MessageId newest = page.isEmpty() ? MessageId(QStringLiteral("0")) : page.last().id;
    QSet<QString> pageNonces;
    for (Message &message : page) {
        if (!message.nonce.isEmpty())
            pageNonces.insert(message.nonce.text());
        dropForeignNonce(message);
    }
    QList<Message> copies;
    for (const HeldMessage held : list) {
        if (isOwnCopy(held)) {
            if (held.nonce().isEmpty() || !pageNonces.contains(held.nonce().text()))
                copies.append(held.message());
        } else if (held.id().compare(newest) > 0) {
            page.append(held.message());
        }
    }
    page.append(std::move(copies));
    list.assign(page);
    tellReset(channelId);
    if (read == ReadMark::Mark)
        markRead(channelId);
    m_root.notifyListeners();
}

void Messages::loadHistoryOnce(const QString &channelId)
{
    // A list made by a send, or holding only the copies that outlived a READY, has no page yet.
    const bool loaded = m_lists.contains(channelId) && m_hasMore.contains(channelId);
    if (!loaded && !m_newestAsked.contains(channelId))
        m_root.tasks().start([&] { return loadHistory(channelId); },
                             QStringLiteral("workspace: history"));
}

void Messages::markRead(const QString &channelId)
{
    Channel *channel = m_root.heldChannel(channelId);
    if (!channel || !channel->unread())
        return;
    channel->lastReadId = channel->lastMessageId;
    channel->mentionCount = 0;
    if (!m_root.isDisposed())
        Q_EMIT countsChanged(channelId);
    const QJsonObject body{{QStringLiteral("message_id"), channel->lastMessageId.text()}};
    m_root.tasks().start(
        [&] { return m_root.api().post(routes::readMark(channelId), JsonBody(body)); },
        QStringLiteral("workspace: mark read"));
}

} // namespace tarvolin
