// People: who someone is, what the account shares with them, relationships and presences.
#include "state/store/people.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/json_body.h"
#include "api/routes.h"
#include "api/task_token.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <QCoroFuture>

#include <algorithm>
#include <exception>

namespace tarvolin {

namespace {

// Scans the list in order and gives the first match, or null when the account is not in it. The
// pointer leads into the caller's list, so it holds only while that list lives unchanged.
const Member *memberIn(const QList<Member> &members, const QString &accountId)
{
    for (const Member &member : members) {
        if (member.accountId == accountId)
            return &member;
    }
    return nullptr;
}

} // namespace

People::People(Workspace &root) : m_root(root)
{
    // A change to the server member lists drops the cached names here. The conversations also feed
    // that cache but have no connection in this class, so a change there has to call
    // forgetNames().
    connect(&m_root.servers(), &Servers::membersChanged, this, &People::forgetNames);
}

// Fills the table on the first call after forgetNames() and then gives out the same one. The
// reference is good only until the next forgetNames(), so don't keep it.
const QHash<QString, QString> &People::names() const
{
    if (m_names)
        return *m_names;
    QHash<QString, QString> &names = m_names.emplace();
    const auto take = [&](const QList<Member> &members) {
        for (const Member &member : members) {
            const QString accountId = member.accountId.text();
            // The first name found stays. An account called "Ann" in a conversation and "Annie" in
            // a server ends up as "Ann", because the conversations are read first.
            if (!names.contains(accountId))
                names.insert(accountId, member.displayName);
        }
    };
    for (const Conversation &conversation : m_root.conversations().list())
        take(conversation.members);
    for (const auto &[guildId, list] : m_root.servers().members())
        take(list.items());
    return names;
}

qsizetype People::incoming() const
{
    return std::count_if(m_relationships.begin(), m_relationships.end(),
                         [](const auto &entry) {
                             return entry.second.kind == RelationshipKind::Incoming;
                         });
}

// Tries the sources in a fixed order and stops at the first that knows the account. Relationships
// are read directly and not through the names() cache, so a changed relationship shows at once
// without forgetNames().
QString People::nameOf(const QString &accountId) const
{
    const Me &me = m_root.account().me();
    if (accountId == me.id)
        return me.displayName;
    if (const Relationship *relationship = m_relationships.find(accountId))
        return relationship->member.displayName;
    if (const auto known = names().constFind(accountId); known != names().cend())
        return *known;
    const WorkspaceServices &services = m_root.services();
    if (m_root.account().partnersOn()) {
        if (auto name = services.partners->nameOf(accountId))
            return *name;
    }
    if (auto name = services.teams->nameOf(accountId))
        return *name;
    return QStringLiteral("…");
}

// Searches in another order than nameOf(): the current server comes before the relationships.
// Someone held as "Ann" in a relationship and "Annie" in the current server is "Annie" here and
// "Ann" there.
std::optional<Member> People::person(const QString &accountId) const
{
    const Me &me = m_root.account().me();
    if (accountId == me.id) {
        return Member{.accountId = me.id,
                      .username = me.username,
                      .displayName = me.displayName,
                      .avatarUrl = me.avatarUrl};
    }
    const Servers &servers = m_root.servers();
    // Place keeps its server while home is shown, so that server's record is preferred there too.
    if (const std::optional<QString> &guildId = m_root.place().guildId()) {
        if (const Member *found = servers.member(*guildId, accountId))
            return *found;
    }
    for (const Conversation &conversation : m_root.conversations().list()) {
        if (const Member *found = memberIn(conversation.members, accountId))
            return *found;
    }
    if (const Relationship *relationship = m_relationships.find(accountId))
        return relationship->member;
    for (const auto &[guildId, members] : servers.members()) {
        if (const Member *found = members.find(accountId))
            return *found;
    }
    return std::nullopt;
}

// Holds the future itself, not the finished answer, so a call made while a request is still
// running joins it instead of sending a second one.
QCoro::Task<PersonShared> People::shared(QString accountId)
{
    const auto now = std::chrono::steady_clock::now();
    QFuture<PersonShared> answer;
    const auto held = m_sharedCache.constFind(accountId);
    // The age counts from the moment of asking, not of the answer. If the period were 60 s, a call
    // at 59 s would use the held future and one at 60 s would ask again.
    if (held != m_sharedCache.cend() && now - held->askedAt < m_root.timing().shared) {
        answer = held->answer;
    } else {
        auto promise = std::make_shared<QPromise<PersonShared>>();
        promise->start();
        answer = promise->future();
        const quint64 serial = ++m_sharedSerial;
        // The entry goes in before the fetch starts, replacing an expired one. A fetch that fails
        // at once can then find its entry and erase it; inserted later, the failed future would
        // stay held.
        m_sharedCache.insert(accountId, SharedEntry{now, answer, serial});
        // Shared by every caller and not the store's own: its answer reaches the callers even
        // when the store has gone.
        detach(unowned([&] { return fetchShared(accountId, serial, std::move(promise)); }),
               QStringLiteral("workspace: shared"));
    }
    // Every caller of one request gets its answer or its failure; the future outlives the store.
    PersonShared result = co_await answer;
    co_return result;
}

// Settles the promise with a result or an exception, so a failure reaches the waiting callers
// through the future. The arguments are taken by value because they must live on across the wait.
QCoro::Task<> People::fetchShared(QString accountId, quint64 serial,
                                  std::shared_ptr<QPromise<PersonShared>> promise)
{
    QPointer self(this);
    const QString path = routes::person(accountId);
    try {
        const JsonValue answer = co_await m_root.api().get(path);
        promise->addResult(PersonShared::fromJson(answer));
    } catch (...) {
        promise->setException(std::current_exception());
        // The next call asks again, unless a newer request has taken the entry meanwhile.
        if (self) {
            // The serial guards a newer request. If request 1 outlasts its period and request 2
            // takes over the entry, a late failure of 1 finds serial 2 and leaves it alone.
            const auto held = m_sharedCache.constFind(accountId);
            if (held != m_sharedCache.cend() && held->serial == serial)
                m_sharedCache.erase(held);
        }
    }
    // Needed after a result and after an exception alike: callers waiting on the future go on once
    // it is finished.
    promise->finish();
}

QCoro::Task<> People::setRelationship(QString accountId, RelationshipKind kind)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("kind"), wireName(kind));
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer =
        co_await m_root.api().put(routes::relationship(accountId), request);
    Relationship relationship = Relationship::fromJson(answer);
    // The pointer is tested first because m_root is a member and can't be read once the store has
    // been destroyed during the wait.
    if (!self || m_root.isDisposed())
        co_return;
    // Stores the relationship as the server answered it, not the kind that was asked for.
    m_relationships.insert(accountId, std::move(relationship));
    Q_EMIT relationshipsChanged();
    m_root.notifyListeners();
}

QCoro::Task<> People::removeRelationship(QString accountId)
{
    QPointer self(this);
    co_await m_root.api().deleteResource(routes::relationship(accountId));
    if (!self || m_root.isDisposed())
        co_return;
    m_relationships.remove(accountId);
    Q_EMIT relationshipsChanged();
    m_root.notifyListeners();
}

QCoro::Task<Relationship> People::addFriend(QString username)
{
    QString name = username.trimmed();
    // Trimming comes first so that leading spaces can't hide the sign. " @ann " becomes "ann", and
    // only one sign is taken off: "@@ann" becomes "@ann".
    if (name.startsWith(u'@'))
        name.remove(0, 1);
    OrderedJsonObject body;
    body.insert(QStringLiteral("username"), name);
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().post(routes::relationships(), request);
    Relationship relationship = Relationship::fromJson(answer);
    // The caller still gets the answer when the store has gone; only the local update is skipped.
    if (!self || m_root.isDisposed())
        co_return relationship;
    // The caller knew only a user name, so the key comes from the answer. The relationship is
    // copied, not moved, because it is returned below.
    m_relationships.insert(relationship.member.accountId.text(), relationship);
    Q_EMIT relationshipsChanged();
    m_root.notifyListeners();
    co_return relationship;
}

void People::applyReady(QList<Relationship> relationships, PresenceTable presences)
{
    m_relationships.clear();
    m_relationships.reserve(relationships.size());
    for (Relationship &relationship : relationships) {
        // The id is read out before the relationship is moved from.
        const QString accountId = relationship.member.accountId.text();
        m_relationships.insert(accountId, std::move(relationship));
    }
    // Has to be worked out before the move, while the old table can still be counted. Going from 5
    // presences to none still signals a reset; from none to none doesn't.
    const bool hadAny = m_presences.size() > 0 || presences.size() > 0;
    m_presences = std::move(presences);
    Q_EMIT relationshipsChanged();
    if (hadAny)
        Q_EMIT presencesReset();
}

void People::onRelationshipUpdate(Relationship relationship)
{
    const QString accountId = relationship.member.accountId.text();
    // None means the relationship has ended. Kept as an entry, it would still appear in
    // relationships() and still supply a name to nameOf().
    if (relationship.kind == RelationshipKind::None)
        m_relationships.remove(accountId);
    else
        m_relationships.insert(accountId, std::move(relationship));
    Q_EMIT relationshipsChanged();
}

void People::onPresenceUpdate(Presence presence)
{
    // Passed without a move, since its account id is needed for the signal.
    m_presences.insert(presence);
    Q_EMIT presencesChanged({presence.accountId});
}

} // namespace tarvolin
