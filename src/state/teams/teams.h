// Teams: the store's team sessions. It keeps one GameSearch per team the client has seen and the
// team shown for each voice room, in step with the server (syncMatches, after READY and the
// settled SESSION_CHANGED events); sends every team command and partner write through one
// idempotent writer; creates and changes teams; enters a team's own room (a voice channel that
// exists only in the client) and shows it; owns the find-a-team list.
#pragma once

#include "api/models/channel.h"
#include "api/ordered_json.h"
#include "api/task_scope.h"
#include "state/ordered_hash.h"
#include "state/store/workspace_services.h"
#include "state/teams/game_search.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class MatchWriter;
class TeamFinder;
class Workspace;
struct GuildView;
struct TeamSnapshot;

class Teams : public QObject
{
    Q_OBJECT

public:
    using Search = std::shared_ptr<GameSearch>;

    // What the shell gives: joining a voice channel (the team room included).
    struct Hooks
    {
        std::function<void(const Channel &room)> joinVoice;
    };

    explicit Teams(Workspace &root);
    ~Teams() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The READY features name team sessions.
    bool gameSessions() const;
    // Every team the client holds an object for, by team id.
    const QHash<QString, Search> &searches() const { return m_searches; }
    // The team shown for a voice room; null when none.
    GameSearch *roomSearch(const QString &roomId) const;
    // The room searches in the order they were registered.
    const OrderedHash<Search> &roomSearches() const { return m_roomSearches; }
    // The team whose own room the user is in.
    const Search &teamSearch() const { return m_teamSearch; }
    // The find-a-team list, made on first use.
    TeamFinder &finder();
    // The teams the finder has loaded.
    QList<Search> worldTeams() const;
    // A name a team search knows for the account; never one of members hidden from the user.
    std::optional<QString> nameOf(const QString &accountId) const;

    // Refreshes the user's teams from the server; never fails. Only the newest run applies.
    [[nodiscard]] QCoro::Task<> syncMatches();
    // The same, owned by the store.
    void startSync();
    // The server said that the team changed; the next sync takes it.
    void sessionChanged(const QString &teamId) { m_changedSessions.insert(teamId); }
    // The one search of the snapshot's team, made on first sight, fed the snapshot.
    Search snapshot(const TeamSnapshot &snapshot);
    // Makes the search the team of its room and listens to it.
    GameSearch &keepSearch(const Search &search);
    // Loads the catalog cards of the games; failures are ignored.
    [[nodiscard]] QCoro::Task<> cards(QStringList gameIds);
    // The writer of team and partner writes (the partner store's request hook goes through it).
    [[nodiscard]] QCoro::Task<JsonValue> writeMatch(QString path, OrderedJsonObject body,
                                                    QList<std::pair<QString, QString>> query = {});
    MatchWriter &writer() { return *m_writer; }
    // One command of a live search, sent as its sender; false once the store is gone.
    [[nodiscard]] QCoro::Task<bool> sendTeam(GameSearch &search, QString action,
                                             GameSearch::Args args);
    // Creates a team from the setup dialog's local search, or changes `was` to it; the saved
    // search, or null with the failure in the draft's (or `was`'s) error.
    [[nodiscard]] QCoro::Task<Search> saveTeam(GameSearch &draft, Search was, bool world);
    // Makes the team current with its own room and the given people in it, and shows the room.
    void enterTeam(const Search &search, Channel room, const QStringList &accountIds);
    // Shows the team room, when there is one.
    void openTeam();
    // The user left a voice room: an active team of it that the user is inside is left.
    [[nodiscard]] QCoro::Task<> leaveTeamVoice(QString channelId);
    // The account ids in a voice room now, as a search's seats count them.
    QStringList present(const QString &roomId) const;
    // The running sessions of a server, under their rooms in the server's order.
    QList<Search> serverGames(const GuildView &guild) const;
    // Expands or folds a game's group in the sidebar's list of a server's sessions.
    void toggleSessionGame(const QString &gameId);
    const QSet<QString> &openSessionGames() const { return m_openSessionGames; }

    // The store's view of the teams, for what it asks of them.
    std::unique_ptr<TeamSearchService> service();
    std::unique_ptr<TeamFinderService> finderService();

    void dispose();

Q_SIGNALS:
    // The teams of the voice rooms, one of them, or the team room changed.
    void roomsChanged();

private:
    bool disposed() const;
    const QString &me() const;
    void forget(const QString &roomId);
    // The isolated team's own room: entered with its roster and joined.
    void openIsolated(const Search &search);
    void leaveIsolated();

    Workspace &m_root;
    Hooks m_hooks;
    QHash<QString, Search> m_searches;
    OrderedHash<Search> m_roomSearches;
    QHash<QString, QMetaObject::Connection> m_listening;   // by room id
    QSet<QString> m_changedSessions;
    int m_syncGeneration = 0;
    Search m_teamSearch;
    QSet<QString> m_openSessionGames;
    std::unique_ptr<MatchWriter> m_writer;
    std::unique_ptr<TeamFinder> m_finder;
    TaskScope m_tasks;
};

} // namespace tarvolin
