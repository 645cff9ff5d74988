// TeamFinder: the open team searches of the whole service behind the "Find a team" page, loaded
// page by page under a filter and a sort, grouped by game when the list spans several games,
// with hiding and unhiding of single teams. Every team is the store's one shared search of it.
#pragma once

#include "api/api.h"
#include "api/task_scope.h"
#include "state/teams/team_enums.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class GameSearch;
struct TeamPageData;
struct TeamSnapshot;

struct TeamFilter
{
    QSet<QString> games;
    int company = 1;        // people coming, the user included; 4 stands for four or more
    bool open = true;       // teams that take people at once
    bool request = true;    // teams that take requests
    TeamGoal goal = TeamGoal::Any;
    bool noMic = false;     // only teams that need no voice
    QString q;              // free search text
    bool sureStore = false; // only teams whose store surely fits the user's

    // Active conditions, the search text not counted.
    int count() const;
    void reset() { *this = TeamFilter(); }
    bool operator==(const TeamFilter &) const = default;
};

enum class TeamSort { Fit, Fresh, Almost };

template<>
struct EnumNames<TeamSort>
{
    static constexpr std::array names{"fit", "fresh", "almost"};
};

class TeamFinder : public QObject
{
    Q_OBJECT

public:
    using Search = std::shared_ptr<GameSearch>;
    // The store's shared search of a team, fed the snapshot.
    using Snapshot = std::function<Search(const TeamSnapshot &)>;
    // Loads the catalog cards of games; never throws.
    using Cards = std::function<QCoro::Task<>(QStringList gameIds)>;

    static constexpr int kLimit = 20;
    static constexpr int kPreviewLimit = 5;
    static constexpr qsizetype kCardsOfCounts = 50;

    TeamFinder(Api &api, Snapshot snapshot, Cards cards,
               std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
               QObject *parent = nullptr);

    // What the page sets; a change of filter or sort is followed by refresh().
    TeamFilter filter;
    TeamSort sort = TeamSort::Fit;
    double scrollOffset = 0;
    Search openTeam;   // the team in the page's side view

    bool personal() const { return m_personal; }
    void setPersonal(bool personal);
    const QList<Search> &results() const { return m_results; }
    std::int64_t total() const { return m_total; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool loaded() const { return m_loaded; }
    std::int64_t arrived() const { return m_arrived; }
    const QHash<QString, std::int64_t> &perGame() const { return m_perGame; }
    const QHash<QString, std::int64_t> &allGames() const { return m_allGames; }
    const QStringList &groupIds() const { return m_groupIds; }
    const QHash<QString, QList<Search>> &previews() const { return m_previews; }
    const QSet<QString> &fetching() const { return m_fetching; }
    const QSet<QString> &openGroups() const { return m_openGroups; }
    const std::optional<QString> &cursor() const { return m_cursor; }
    const std::optional<QString> &groupCursor() const { return m_groupCursor; }
    int generation() const { return m_generation; }
    // The list spans several games.
    bool grouped() const { return m_perGame.size() > 1; }

    // One entry per loaded group, then per further game of the results; games without a count
    // are left out. A group's teams: its preview, else its teams among the results.
    struct Group
    {
        QString gameId;
        QList<Search> teams;
    };
    QList<Group> groups() const;

    // Starts over with the first page.
    [[nodiscard]] QCoro::Task<> refresh();
    // The next page, the next groups, or the first page again after a failure; nothing while
    // loading or at the end.
    [[nodiscard]] QCoro::Task<> next();
    // The same two, owned by the finder: a load outlives the page that asked for it.
    void startRefresh();
    void startNext();
    // Collapses an open group, or opens it and fetches its preview.
    void toggle(const QString &gameId);
    // Hides a team at once and tells the server behind the earlier changes; its index in the
    // results, -1 when it was not there, for the undo.
    qsizetype hide(const Search &search);
    void unhide(const Search &search, qsizetype index);
    // Teams announced as new since the last refresh.
    void notice(std::int64_t count);
    // Ends the work under way: answers still coming change nothing.
    void dispose();

    // The query of every list request.
    Api::Query params() const;
    // Takes one page's answer as a load does once its cards are there (no notice).
    void takePage(TeamPageData page);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load(bool first);
    QCoro::Task<> loadGroups(int generation);
    QCoro::Task<> fetchPreview(QString gameId);
    void queueHidden(QString teamId, bool hidden);
    QCoro::Task<> sendHidden();
    bool filterEmpty() const;

    Api &m_api;
    Snapshot m_snapshot;
    Cards m_cards;
    std::function<QDateTime()> m_now;
    bool m_personal = false;
    QList<Search> m_results;
    QSet<QString> m_resultIds;
    std::int64_t m_total = 0;
    bool m_loading = false;
    bool m_failed = false;
    bool m_loaded = false;
    std::int64_t m_arrived = 0;
    QHash<QString, std::int64_t> m_perGame;
    QHash<QString, std::int64_t> m_allGames;
    QStringList m_groupIds;
    QHash<QString, QList<Search>> m_previews;
    QSet<QString> m_fetching;
    QSet<QString> m_openGroups;
    std::optional<QString> m_cursor;
    std::optional<QString> m_groupCursor;
    int m_generation = 0;
    QList<std::pair<QString, bool>> m_hiding;   // team id → hide, in the user's order
    bool m_sendingHidden = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
