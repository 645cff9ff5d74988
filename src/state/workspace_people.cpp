// People: who someone is, what the account shares with them, relationships and group
// conversations.
#include "state/workspace.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/json_body.h"
#include "api/path_segment.h"

#include <QCoroFuture>
#include <QJsonArray>

#include <algorithm>
#include <exception>

namespace {

// The pointer leads into the given list and holds only while that list is unchanged; person copies
// the member out at once.
const Member *memberIn(const QList<Member> &members, const QString &accountId)
{
    for (const Member &member : members) {
        if (member.accountId == accountId)
            return &member;
    }
    return nullptr;
}

// rest is appended as it is, so callers must pass ids inside it through pathSegment themselves.
QString groupPath(const QString &channelId, const QString &rest = {})
{
    return QStringLiteral("/private-channels/") + pathSegment(channelId) + rest;
}

} // namespace

// Looks only at what is held locally, and the first match wins: the user, the selected server,
// conversations, relationships, then the other loaded servers. The order matters because the same
// account may have a different member entry in each. An empty result means not known here, not
// that the account does not exist.
std::optional<Member> Workspace::person(const QString &accountId) const
{
    if (accountId == m_me.id) {
        return Member{.accountId = m_me.id,
                      .username = m_me.username,
                      .displayName = m_me.displayName,
                      .avatarUrl = m_me.avatarUrl};
    }
    if (m_guildId) {
        if (const Member *found = member(*m_guildId, accountId))
            return *found;
    }
    for (const Conversation &conversation : m_conversations) {
        if (const Member *found = memberIn(conversation.members, accountId))
            return *found;
    }
    if (const Relationship *relationship = m_relationships.find(accountId))
        return relationship->member;
    for (const auto &[guildId, members] : m_members) {
        if (const Member *found = memberIn(members, accountId))
            return *found;
    }
    return std::nullopt;
}

// Calls for the same account share one request: the cache holds the future, not the answer, so a
// second caller can join while the first still waits. Age counts from the moment of asking: with a
// limit of 60 s, a call at 59 s joins and one at 60 s asks again.
QCoro::Task<PersonShared> Workspace::shared(QString accountId)
{
    const auto now = std::chrono::steady_clock::now();
    QFuture<PersonShared> answer;
    const auto held = m_sharedCache.constFind(accountId);
    if (held != m_sharedCache.cend() && now - held->askedAt < m_timing.shared) {
        answer = held->answer;
    } else {
        auto promise = std::make_shared<QPromise<PersonShared>>();
        promise->start();
        answer = promise->future();
        const quint64 serial = ++m_sharedSerial;
        // The entry has to be in place before the fetch starts. The task runs at once up to its
        // first wait, and a failure there must find the entry to remove it.
        m_sharedCache.insert(accountId, SharedEntry{now, answer, serial});
        detach(fetchShared(accountId, serial, std::move(promise)),
               QStringLiteral("workspace: shared"));
    }
    // Every caller of one request gets its answer or its failure; the future outlives the store.
    PersonShared result = co_await answer;
    co_return result;
}

// Failures do not leave this coroutine; they reach the callers of shared through the promise. Each
// path sets a result or an exception and then finishes, as otherwise those callers would wait on.
QCoro::Task<> Workspace::fetchShared(QString accountId, quint64 serial,
                                     std::shared_ptr<QPromise<PersonShared>> promise)
{
    QPointer self(this);
    const QString path = QStringLiteral("/people/") + pathSegment(accountId);
    try {
        const JsonValue answer = co_await m_api.get(path);
        promise->addResult(PersonShared::fromJson(answer));
    } catch (...) {
        promise->setException(std::current_exception());
        // The next call asks again, unless a newer request has taken the entry meanwhile.
        if (self) {
            const auto held = m_sharedCache.constFind(accountId);
            // If request 4 fails after request 5 has replaced the entry, the serials differ and
            // the newer entry stays.
            if (held != m_sharedCache.cend() && held->serial == serial)
                m_sharedCache.erase(held);
        }
    }
    promise->finish();
}

// ---- relationships ----

QCoro::Task<> Workspace::setRelationship(QString accountId, QString kind)
{
    // The held relationship changes only after the server has answered; a failed request goes to
    // the caller and leaves it as it was.
    OrderedJsonObject body;
    body.insert(QStringLiteral("kind"), kind);
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer =
        co_await m_api.put(QStringLiteral("/relationships/") + pathSegment(accountId), request);
    Relationship relationship = Relationship::fromJson(answer);
    if (!self || m_disposed)
        co_return;
    m_relationships.insert(accountId, std::move(relationship));
    notifyListeners();
}

QCoro::Task<> Workspace::removeRelationship(QString accountId)
{
    QPointer self(this);
    co_await m_api.deleteResource(QStringLiteral("/relationships/") + pathSegment(accountId));
    if (!self || m_disposed)
        co_return;
    m_relationships.remove(accountId);
    notifyListeners();
}

QCoro::Task<Relationship> Workspace::addFriend(QString username)
{
    QString name = username.trimmed();
    // Only the first @ is removed, wherever it stands: " @anna " becomes anna, and a@b@c becomes
    // ab@c.
    if (const qsizetype at = name.indexOf(u'@'); at >= 0)
        name.remove(at, 1);
    OrderedJsonObject body;
    body.insert(QStringLiteral("username"), name);
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_api.post(QStringLiteral("/relationships"), request);
    Relationship relationship = Relationship::fromJson(answer);
    // The caller still gets the relationship when the store is gone; only the local insert is left
    // out.
    if (!self || m_disposed)
        co_return relationship;
    // The key comes from the answer, since the caller knows only a username. The relationship is
    // copied here because it is returned below.
    m_relationships.insert(relationship.member.accountId, relationship);
    notifyListeners();
    co_return relationship;
}

// Changes nothing in the store, so nothing needs checking after the wait.
QCoro::Task<> Workspace::answerRequest(QString channelId, bool accept)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("accept"), accept);
    const JsonBody request(body);
    co_await m_api.post(groupPath(channelId, QStringLiteral("/request")), request);
}

// ---- group conversations ----

QCoro::Task<> Workspace::refreshConversations()
{
    // A failed reload is not passed on: in removeFromGroup the removal has already succeeded by
    // then, and its caller must not take it for a failure.
    try {
        co_await reloadConversations();
    } catch (const std::exception &) {
        // The list stays as it was; the next event or reload brings it up to date.
    }
}

QCoro::Task<> Workspace::conversationsWrite(QCoro::Task<JsonValue> write)
{
    return refreshAfter(std::move(write), [this] { return refreshConversations(); });
}

QCoro::Task<> Workspace::createGroup(QStringList recipientIds, QString name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("recipient_ids"), QJsonArray::fromStringList(recipientIds));
    // A name is sent only for two or more recipients; with a single one it is dropped and the
    // request is the same as for a direct conversation.
    if (!name.isEmpty() && recipientIds.size() > 1)
        body.insert(QStringLiteral("name"), name);
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_api.post(QStringLiteral("/private-channels"), request);
    if (!self || m_disposed)
        co_return;
    Conversation conversation = Conversation::fromJson(answer, m_me.id);
    const QString channelId = conversation.channel.id;
    // The server may answer with a conversation already in the list, which must not appear twice.
    const bool held = std::any_of(m_conversations.cbegin(), m_conversations.cend(),
                                  [&](const Conversation &c) { return c.channel.id == channelId; });
    if (!held)
        m_conversations.prepend(std::move(conversation));
    openHome(channelId);
}

QCoro::Task<> Workspace::addToGroup(QString channelId, QString accountId)
{
    return conversationsWrite(
        m_api.put(groupPath(channelId, QStringLiteral("/members/") + pathSegment(accountId))));
}

QCoro::Task<> Workspace::removeFromGroup(QString channelId, QString accountId)
{
    QPointer self(this);
    co_await m_api.deleteResource(
        groupPath(channelId, QStringLiteral("/members/") + pathSegment(accountId)));
    if (!self || m_disposed)
        co_return;
    // Removing someone else changes the member list, which is fetched again. Removing oneself
    // means leaving, so the conversation is dropped locally without another request.
    if (accountId != m_me.id) {
        co_await refreshConversations();
        co_return;
    }
    m_conversations.removeIf([&](const Conversation &c) { return c.channel.id == channelId; });
    // Without its list the channel counts as not loaded, so loadHistoryOnce asks for the history
    // again should the user come back.
    m_messages.remove(channelId);
    // The selection is cleared only if this conversation is the open one; the user may have moved
    // elsewhere during the request.
    if (m_home && m_channelId == channelId)
        m_channelId.reset();
    notifyListeners();
}

QCoro::Task<> Workspace::renameGroup(QString channelId, QString name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    return conversationsWrite(m_api.patch(groupPath(channelId), body));
}

QCoro::Task<> Workspace::transferGroup(QString channelId, QString accountId)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("account_id"), accountId);
    return conversationsWrite(m_api.put(groupPath(channelId, QStringLiteral("/owner")), body));
}

QCoro::Task<> Workspace::setGroupIcon(QString channelId, QByteArray bytes, std::optional<Crop> crop)
{
    QString path = groupPath(channelId, QStringLiteral("/icon"));
    return conversationsWrite(putPicture(std::move(path), std::move(bytes), std::move(crop)));
}
