/*
 * Ties the team searches to the rest of the workspace. m_searches holds one shared GameSearch per
 * team id, m_roomSearches the searches of the user's rooms, and the finder gets its teams through
 * snapshot() too, so an update reaches both views. Commands go from a search through sendTeam() to
 * the MatchWriter, whose 404 and 409 refusals run syncMatches(). That sync replaces the room
 * searches with the server's list, announces new room games, and enters or leaves the team's own
 * room as membership changes.
 */
#include "state/teams/teams.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/models/guild_view.h"
#include "api/models/team_snapshot.h"
#include "api/team_routes.h"
#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/draft.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "state/teams/match_writer.h"
#include "state/teams/team_finder.h"

#include <QPointer>

namespace tarvolin {

namespace {

// The sender every live search gets; a search that outlives the store sends nothing.
QCoro::Task<bool> sendThrough(QPointer<Teams> teams, GameSearch &search, QString action,
                              GameSearch::Args args)
{
    if (!teams)
        co_return false;
    co_return co_await teams->sendTeam(search, std::move(action), std::move(args));
}

OrderedJsonObject ordered(const GameSearch::Args &members)
{
    // Insertion order is kept on purpose: the serialised text is part of the identity under which
    // MatchWriter holds a key, so equal arguments have to give equal text.
    OrderedJsonObject object;
    for (const auto &[key, value] : members)
        object.insert(key, value);
    return object;
}

// {action, revision} followed by the arguments; an argument of the same name replaces them.
OrderedJsonObject commandBody(const QString &action, std::int64_t revision,
                              const GameSearch::Args &args)
{
    GameSearch::Args members{{QStringLiteral("action"), action},
                             {QStringLiteral("revision"), qint64(revision)}};
    // No structured binding here: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const auto &arg : args) {
        const auto held = std::find_if(members.begin(), members.end(),
                                       [&](const auto &member) { return member.first == arg.first; });
        // Replacing in place keeps the member's position: an argument "revision" of 7 gives
        // action, then revision 7, not a second member at the end.
        if (held != members.end())
            held->second = arg.second;
        else
            members.append(arg);
    }
    return ordered(members);
}

QStringList accountsIn(const QList<VoiceState> &states)
{
    QStringList ids;
    ids.reserve(states.size());
    for (const VoiceState &state : states)
        ids.append(state.accountId);
    return ids;
}

// Answers the service's calls straight from Teams and holds no state of its own. It keeps a plain
// reference, so the Teams object must outlive it.
class TeamsService : public TeamSearchService
{
public:
    explicit TeamsService(Teams &teams) : m_teams(teams) {}

    std::optional<RoomSearch> roomSearch(const QString &channelId) const override
    {
        const GameSearch *search = m_teams.roomSearch(channelId);
        if (!search)
            return std::nullopt;
        return RoomSearch{.gameId = search->gameId, .size = search->size,
                          .isolated = search->isolated};
    }
    std::optional<QString> nameOf(const QString &accountId) const override
    {
        return m_teams.nameOf(accountId);
    }
    void sessionChanged(const QString &teamId) override { m_teams.sessionChanged(teamId); }
    void syncMatches() override { m_teams.startSync(); }

private:
    Teams &m_teams;
};

// Both calls go through Teams::finder(), so the first of them creates the finder if the page has
// not been opened yet. Like TeamsService, it must not outlive its Teams.
class FinderService : public TeamFinderService
{
public:
    explicit FinderService(Teams &teams) : m_teams(teams) {}
    qint64 newTeams() const override { return m_teams.finder().arrived(); }
    void notice(qint64 count) override { m_teams.finder().notice(count); }

private:
    Teams &m_teams;
};

} // namespace

// The writer awaits the given callback before it throws a 404 or 409, so whoever catches such a
// refusal already finds the synced teams. sendTeam() builds its repeat on that.
Teams::Teams(Workspace &root)
    : m_root(root),
      m_writer(std::make_unique<MatchWriter>(root.api(), &QDateTime::currentDateTimeUtc,
                                             [this] { return syncMatches(); }))
{
}

Teams::~Teams() = default;

void Teams::startSync()
{
    m_tasks.start([this] { return syncMatches(); }, QStringLiteral("teams: sync"));
}

void Teams::dispose()
{
    // Syncs started through startSync() end here; a command awaited by its caller is not among
    // m_tasks and notices the end through disposed().
    m_tasks.cancelAll();
    if (m_finder)
        m_finder->dispose();
    // The searches are shared and may live on elsewhere, so their signals are cut off explicitly.
    for (const QMetaObject::Connection &connection : std::as_const(m_listening))
        disconnect(connection);
    m_listening.clear();
}

bool Teams::disposed() const
{
    return m_root.isDisposed();
}

const QString &Teams::me() const
{
    return m_root.account().me().id;
}

bool Teams::gameSessions() const
{
    return m_root.account().hasFeature(Feature::GameSessions);
}

std::unique_ptr<TeamSearchService> Teams::service()
{
    return std::make_unique<TeamsService>(*this);
}

std::unique_ptr<TeamFinderService> Teams::finderService()
{
    return std::make_unique<FinderService>(*this);
}

TeamFinder &Teams::finder()
{
    // Created on first use. Its snapshot callback is this class's own, which makes a team found on
    // the page the same object as the one kept for its room.
    if (!m_finder) {
        m_finder = std::make_unique<TeamFinder>(
            m_root.api(), [this](const TeamSnapshot &item) { return snapshot(item); },
            [this](QStringList ids) { return cards(std::move(ids)); });
    }
    return *m_finder;
}

GameSearch *Teams::roomSearch(const QString &roomId) const
{
    const Search *search = m_roomSearches.find(roomId);
    return search ? search->get() : nullptr;
}

QList<Teams::Search> Teams::worldTeams() const
{
    // Asks m_finder directly, because finder() would create one just to return an empty list.
    return m_finder ? m_finder->results() : QList<Search>();
}

std::optional<QString> Teams::nameOf(const QString &accountId) const
{
    // Members hidden from the user are never named, whatever the team object carries.
    const auto named = [&](const Search &search) -> std::optional<QString> {
        // Tested for each search separately: a person hidden in one team can still be named by
        // another that shows its members.
        if (!search->showsMembersTo(me(), {}))
            return std::nullopt;
        const auto name = search->names.constFind(accountId);
        return name == search->names.cend() ? std::nullopt : std::optional(*name);
    };
    // The user's rooms are asked before the finder's results, and the first name found wins.
    for (const auto &[room, search] : m_roomSearches) {
        if (auto name = named(search))
            return name;
    }
    for (const Search &search : worldTeams()) {
        if (auto name = named(search))
            return name;
    }
    return std::nullopt;
}

Teams::Search Teams::snapshot(const TeamSnapshot &item)
{
    // A known team is updated in place, so everyone holding the pointer sees the new state. Code
    // that needs the earlier values must read them before calling this.
    if (const Search held = m_searches.value(item.id)) {
        held->receive(item);
        return held;
    }
    auto search = std::make_shared<GameSearch>(item.roomId, item.gameId, QString(),
                                               SearchScope::Server, 2);
    // The sender holds a QPointer instead of `this`, since the search is shared and can outlive
    // the store; sendThrough() then returns false.
    search->setSender([self = QPointer(this)](GameSearch &target, QString action,
                                              GameSearch::Args args) {
        return sendThrough(self, target, std::move(action), std::move(args));
    });
    search->receive(item);
    m_searches.insert(item.id, search);
    return search;
}

GameSearch &Teams::keepSearch(const Search &search)
{
    const QString room = search->roomId;
    // Keeping the same search again must not connect a second time, or one change would be
    // signalled twice. A different search for the room first loses its predecessor's connection.
    if (const Search *held = m_roomSearches.find(room); !held || *held != search) {
        // For a room without a listener take() gives an empty connection, which disconnect()
        // ignores.
        disconnect(m_listening.take(room));
        m_roomSearches.insert(room, search);
        m_listening.insert(room, connect(search.get(), &GameSearch::changed, this, [this] {
                               Q_EMIT roomsChanged();
                               m_root.notifyListeners();
                           }));
    }
    Q_EMIT roomsChanged();
    m_root.notifyListeners();
    return *search;
}

void Teams::forget(const QString &roomId)
{
    // Leaves m_searches alone: the finder may still show the team, and syncMatches() decides
    // whether its shared object goes as well.
    disconnect(m_listening.take(roomId));
    m_roomSearches.remove(roomId);
}

QCoro::Task<> Teams::cards(QStringList gameIds)
{
    // The finder passes the games of the counts and of the page's teams in one list, so the same
    // id can occur several times.
    gameIds.removeDuplicates();
    try {
        co_await m_root.catalog().cards(std::move(gameIds));
    } catch (const Cancelled &) {
        // Cancelling has to reach the caller; other failures stop here, as the finder relies on
        // cards that never fail to load its page.
        throw;
    } catch (const std::exception &) {
        // The views fall back to the game's initials.
    }
}

QCoro::Task<JsonValue> Teams::writeMatch(QString path, OrderedJsonObject body,
                                         QList<std::pair<QString, QString>> query)
{
    co_return co_await m_writer->write(std::move(path), std::move(body), std::move(query));
}

QCoro::Task<bool> Teams::sendTeam(GameSearch &search, QString action, GameSearch::Args args)
{
    // Both the store and the search can be gone by the time a reply arrives, so neither is used
    // after a co_await without a test.
    QPointer self(this);
    QPointer target(&search);
    // Copied before the first wait, because a sync during it updates this same object and would
    // hide what the user was answering to.
    const std::int64_t revision = search.revision;
    const std::int64_t requirements = search.requirementVersion;
    const auto answerOf = [this](const GameSearch &team) {
        const auto answer = team.answers.constFind(me());
        return answer == team.answers.cend() ? std::nullopt : std::optional(*answer);
    };
    const std::optional<bool> myAnswer = answerOf(search);
    const QString path = routes::sessionCommands(search.id.value_or(QString()));

    JsonValue reply;
    std::optional<ApiError> refusal;
    try {
        reply = co_await writeMatch(path, commandBody(action, revision, args));
    } catch (const ApiError &error) {
        refusal = error;
    }
    // Example: an answer sent at revision 5 is refused with 409 and the sync brings revision 6. If
    // the requirements version and the user's earlier answer are unchanged and the team is not
    // active, it goes out again with 6. A changed requirements version passes the refusal on,
    // since the user agreed to something else.
    if (refusal) {
        // The writer synced the teams on the 409: an answer that still means the same is sent
        // again against the newer revision.
        const bool again = refusal->status() == 409 && action == u"answer" && self && !disposed()
                           && target && roomSearch(target->roomId) == target.data()
                           && !target->active && target->revision > revision
                           && target->requirementVersion == requirements
                           && answerOf(*target) == myAnswer;
        if (!again)
            throw *refusal;
        // The new revision changes the body, and with it the writer's identity for the key, so
        // this goes out as a new write. It is tried once; a second refusal reaches the caller.
        reply = co_await writeMatch(path, commandBody(action, target->revision, args));
    }
    // The command went through, but there is nobody left to apply the reply to.
    if (!self || disposed() || !target)
        co_return false;

    if (reply.contains("id")) {
        // Read before receive(), which can move the team to another room.
        const QString oldRoom = target->roomId;
        target->receive(TeamSnapshot::fromJson(reply));
        // The caller passed a bare reference; the shared pointer needed by keepSearch() and
        // openIsolated() comes from m_searches and is empty if the team is not held there.
        const Search kept = m_searches.value(target->id.value_or(QString()));
        if (kept && target->roomId != oldRoom) {
            // The old room may meanwhile belong to another search, which must stay. If a team
            // moves from r1 to r2, r1 is given up when it still points to this team, and r2 takes
            // it over.
            if (roomSearch(oldRoom) == target.data())
                forget(oldRoom);
            keepSearch(kept);
        }
        if (kept && target->isolated && target->inside && action == u"activate")
            openIsolated(kept);
    }
    if (m_root.account().partnersOn())
        m_root.services().partners->sync(false);
    // Waits for the sync, so that the caller finds the room list already without the team when the
    // server has removed it.
    if (action == u"leave" || action == u"close") {
        co_await syncMatches();
        if (!self || disposed())
            co_return false;
    }
    co_return true;
}

QCoro::Task<Teams::Search> Teams::saveTeam(GameSearch &draft, Search was, bool world)
{
    // An existing team is changed by a command on its own search. An empty result means that it
    // was not saved.
    if (was) {
        QString change = QStringLiteral("change");
        const bool saved = co_await was->send(std::move(change), draft.setup());
        co_return saved ? was : Search();
    }
    QPointer self(this);
    // The draft belongs to the caller and can disappear during the request; the error text is then
    // dropped.
    QPointer local(&draft);
    GameSearch::Args body = draft.setup();
    // A search started from a room names that room as its origin; one started from the whole
    // service has none.
    if (!world)
        body.append({QStringLiteral("origin_id"), draft.roomId});
    QString failure;
    try {
        const JsonValue reply = co_await writeMatch(routes::gameSessions(), ordered(body));
        if (!self || disposed())
            co_return Search();
        const Search search = snapshot(TeamSnapshot::fromJson(reply));
        // Registered before the room is opened, so that roomSearch() already answers for the new
        // team's room.
        keepSearch(search);
        if (search->isolated && search->inside && !world)
            openIsolated(search);
        co_return search;
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        failure = GameSearch::failureText(error);
    }
    // Failures are reported on the draft and not thrown, so the caller sees them as an empty
    // Search.
    if (local)
        local->fail(failure);
    co_return Search();
}

void Teams::enterTeam(const Search &search, Channel room, const QStringList &accountIds)
{
    Workspace::Batch batch(m_root);
    keepSearch(search);
    m_teamSearch = search;
    // Fills the room's voice list with the given accounts, and has to read room.id before the
    // channel is moved away in the next step.
    m_root.calls().setRoomStates(room.id, accountIds);
    m_root.place().setTeamRoom(std::move(room));
    openTeam();
}

void Teams::openTeam()
{
    m_root.place().openTeamRoom();
    Q_EMIT roomsChanged();
}

void Teams::openIsolated(const Search &search)
{
    // Without a known channel there is no room to show or join, and the current place stays as it
    // is.
    const std::optional<Channel> room = m_root.channelById(search->roomId);
    if (!room)
        return;
    // The roster stands in for the people in the room's voice. The channel is copied here because
    // the voice hook needs it afterwards.
    enterTeam(search, *room, search->roster);
    if (m_hooks.joinVoice)
        m_hooks.joinVoice(*room);
}

void Teams::leaveIsolated()
{
    // Expects m_teamSearch to be set. The room id is copied because the search is released further
    // down.
    const QString room = m_teamSearch->roomId;
    m_searches.remove(m_teamSearch->id.value_or(QString()));
    m_root.messages().forget(room);
    // An empty draft replaces whatever the user had typed in the room that is being left.
    m_root.messages().keepDraft(room, Draft{});
    m_root.calls().setRoomStates(room, {});
    m_root.place().closeTeamRoom();
    m_teamSearch.reset();
    Q_EMIT roomsChanged();
}

QCoro::Task<> Teams::syncMatches()
{
    if (!gameSessions() || disposed())
        co_return;
    // A newer sync makes this one outdated: after its waits it returns without applying anything.
    const int g = ++m_syncGeneration;
    QPointer self(this);
    // `self` comes first, so that neither disposed() nor the generation is read from a deleted
    // object.
    const auto current = [&] { return self && !disposed() && g == m_syncGeneration; };
    try {
        const JsonValue answer = co_await m_root.api().get(routes::mySessions());
        if (!current())
            co_return;
        const TeamPageData page = TeamPageData::fromJson(answer);
        if (!page.items.isEmpty()) {
            QStringList games;
            for (const TeamSnapshot &item : page.items)
                games.append(item.gameId);
            // Awaited before anything is applied. From here on the sync has no further wait, so
            // the list is applied in one go.
            co_await cards(games);
            if (!current())
                co_return;
        }
        Workspace::Batch batch(m_root);
        finder().setPersonal(page.personal);
        // Taken after the last wait, so that a sync that was overtaken leaves the changed sessions
        // to the newer one.
        const QSet<QString> taken = std::exchange(m_changedSessions, {});
        QSet<QString> rooms;
        for (const TeamSnapshot &item : page.items)
            rooms.insert(item.roomId);

        // Collected first, since forget() removes entries from the very map this loop walks.
        QList<Search> gone;
        for (const auto &[room, search] : m_roomSearches) {
            if (!rooms.contains(room))
                gone.append(search);
        }
        for (const Search &search : std::as_const(gone)) {
            forget(search->roomId);
            // While the finder still lists the team, its entry stays, and later snapshots go on
            // updating the object the page shows.
            if (!finder().results().contains(search))
                m_searches.remove(search->id.value_or(QString()));
        }

        for (const TeamSnapshot &item : page.items) {
            // Has to be read before snapshot(): for a known team that call updates this same
            // object, and the comparison would find nothing new.
            const GameSearch *previous = roomSearch(item.roomId);
            const bool changed = !previous || previous->id != item.id
                                 || previous->gameId != item.gameId;
            // Marks a team that was known but resting, inactive or disabled; it is announced again
            // below if the new state has it active and enabled.
            const bool woke = previous && !(previous->active && previous->enabled);
            const Search search = snapshot(item);
            keepSearch(search);
            const GameSearch &team = *search;
            // Announces a game when its session was reported as changed and it is new, different
            // or awake again. Teams without a leader and those the user leads are passed over.
            if (taken.contains(item.id) && (changed || (woke && team.active && team.enabled))
                && !team.leaderId.isEmpty() && team.leaderId != me()) {
                m_root.services().roomGames->onRoomGame(team.originId.value_or(team.roomId),
                                                        team.leaderId, team.gameId, item.id);
            }
            // The server has the user in a team room this client does not know about yet, for
            // instance after a restart. The place learns of the room, but it is not opened and
            // voice is not joined.
            if (team.isolated && team.inside && team.roster.contains(me()) && !m_teamSearch) {
                m_teamSearch = search;
                if (std::optional<Channel> room = m_root.channelById(team.roomId))
                    m_root.place().setTeamRoom(std::move(*room));
            }
            // Admitted from the server's room: the user moves into the team's own room.
            if (item.team["confirmed"].isTrue() && team.isolated && team.inside
                && team.admitted.contains(me()) && team.originId && team.leaderId != me()
                && m_teamSearch != search
                && present(*team.originId).contains(me())) {
                openIsolated(search);
            }
        }
        // Runs after the loop, when the current team's search has its new state: the room is left
        // if the list no longer holds it or the user is no longer inside.
        if (m_teamSearch && (!rooms.contains(m_teamSearch->roomId) || !m_teamSearch->inside))
            leaveIsolated();
        Q_EMIT roomsChanged();
        m_root.notifyListeners();
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        // What was applied stays; the next sync starts from scratch.
    }
}

QCoro::Task<> Teams::leaveTeamVoice(QString channelId)
{
    GameSearch *search = roomSearch(channelId);
    // Does nothing without an active team the user is in, and a command already under way is not
    // joined by a second one.
    if (!search || !search->active || !search->inside || search->busy())
        co_return;
    QString leave = QStringLiteral("leave");
    co_await search->send(std::move(leave));
}

QStringList Teams::present(const QString &roomId) const
{
    return accountsIn(m_root.calls().voiceIn(roomId));
}

QList<Teams::Search> Teams::serverGames(const GuildView &guild) const
{
    QList<Search> result;
    if (!gameSessions())
        return result;
    for (const Channel &channel : guild.channels) {
        for (const auto &[room, search] : m_roomSearches) {
            // A team with its own room is listed under the channel it came from, others under the
            // room they are in. The outer loop gives the result the order of the guild's channels.
            if (search->originId.value_or(search->roomId) != channel.id || !search->active)
                continue;
            // A disabled search is normally left out but stays listed while it is full, judged by
            // the people present in the team's room.
            if (search->enabled || search->stateIn(present(search->roomId), 0) == SearchState::Full)
                result.append(search);
        }
    }
    return result;
}

void Teams::toggleSessionGame(const QString &gameId)
{
    // remove() returns false when the game was not open, which is the case for opening it.
    if (!m_openSessionGames.remove(gameId))
        m_openSessionGames.insert(gameId);
    m_root.notifyListeners();
}

} // namespace tarvolin
