/*
 * Holds the list behind the team search page and loads it in steps. refresh() empties the state
 * and loads the first page; next() continues with either more groups or more results, depending on
 * which cursor is left. Requests remember m_generation and compare it after a wait, so an answer
 * to an older filter is dropped once refresh() or dispose() has raised it. Hiding and unhiding
 * change the list at once and queue the matching request, and a failed one leads to a full reload.
 */
#include "state/teams/team_finder.h"

#include "api/errors.h"
#include "api/models/team_snapshot.h"
#include "api/team_routes.h"
#include "state/teams/game_search.h"

#include <QPointer>

#include <algorithm>

namespace tarvolin {

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The games of a page's counts in the answer's order, the first `limit` of them.
QStringList countedGames(const JsonValue &answer, qsizetype limit)
{
    QStringList ids;
    if (const JsonValue counts = answer["per_game"]; counts.isObject()) {
        counts.forEachField([&](std::string_view game, const JsonValue &) {
            if (ids.size() < limit)
                ids.append(QString::fromUtf8(game.data(), qsizetype(game.size())));
        });
    }
    return ids;
}

} // namespace

int TeamFilter::count() const
{
    // Each condition counts once, however many values it holds: two games, a company of 3 and open
    // without request give 3. Switching off open, request or both counts as one condition.
    return int(!games.isEmpty()) + int(company > 1) + int(!(open && request))
           + int(goal != TeamGoal::Any) + int(noMic) + int(sureStore);
}

TeamFinder::TeamFinder(Api &api, Snapshot snapshot, Cards cards, std::function<QDateTime()> now,
                       QObject *parent)
    : QObject(parent), m_api(api), m_snapshot(std::move(snapshot)), m_cards(std::move(cards)),
      m_now(std::move(now))
{
}

void TeamFinder::setPersonal(bool personal)
{
    if (m_personal == personal)
        return;
    m_personal = personal;
    Q_EMIT changed();
}

Api::Query TeamFinder::params() const
{
    QStringList games(filter.games.begin(), filter.games.end());
    // A QSet has no fixed iteration order; sorting gives the same filter the same query text.
    std::sort(games.begin(), games.end());
    return {
        {QStringLiteral("games"), games.join(u',')},
        {QStringLiteral("company"), QString::number(filter.company)},
        {QStringLiteral("open"), flagText(filter.open)},
        {QStringLiteral("request"), flagText(filter.request)},
        {QStringLiteral("goal"), nameOf(filter.goal)},
        {QStringLiteral("no_mic"), flagText(filter.noMic)},
        {QStringLiteral("sure_store"), flagText(filter.sureStore)},
        {QStringLiteral("q"), filter.q.trimmed()},
        {QStringLiteral("sort"), nameOf(sort)},
        {QStringLiteral("limit"), QString::number(kLimit)},
    };
}

bool TeamFinder::filterEmpty() const
{
    // count() leaves the search text out, so it is tested here as well.
    return filter.games.isEmpty() && filter.q.trimmed().isEmpty() && filter.count() == 0;
}

QList<TeamFinder::Group> TeamFinder::groups() const
{
    // Groups the server listed come first, in its order; games known only from loaded results
    // follow in the order they first appear.
    QStringList order = m_groupIds;
    for (const Search &team : m_results) {
        if (!order.contains(team->gameId))
            order.append(team->gameId);
    }
    QList<Group> result;
    for (const QString &gameId : std::as_const(order)) {
        // hide() removes a game's count with its last counted team, and this test then takes the
        // whole group off the page.
        if (!m_perGame.contains(gameId))
            continue;
        Group group{.gameId = gameId, .teams = m_previews.value(gameId)};
        // A preview that was fetched but is empty still counts as the group's content; the results
        // stand in only where no preview is held.
        if (!m_previews.contains(gameId)) {
            for (const Search &team : m_results) {
                if (team->gameId == gameId)
                    group.teams.append(team);
            }
        }
        result.append(std::move(group));
    }
    return result;
}

QCoro::Task<> TeamFinder::refresh()
{
    // Raised before anything is cleared, so that a load still waiting cannot add its page to the
    // new list. The totals and game counts stay as they were until the first answer replaces them.
    ++m_generation;
    m_results.clear();
    m_resultIds.clear();
    m_previews.clear();
    m_fetching.clear();
    m_groupIds.clear();
    m_cursor.reset();
    m_groupCursor.reset();
    openTeam.reset();
    scrollOffset = 0;
    m_arrived = 0;
    co_await load(true);
}

void TeamFinder::startRefresh()
{
    m_tasks.start([this] { return refresh(); }, QStringLiteral("teams: refresh"));
}

void TeamFinder::startNext()
{
    m_tasks.start([this] { return next(); }, QStringLiteral("teams: next page"));
}

QCoro::Task<> TeamFinder::next()
{
    if (m_loading)
        co_return;
    // Without a cursor there is nothing more to fetch, unless the last load failed: then the call
    // goes on as a retry.
    if (!m_cursor && !m_groupCursor && !m_failed)
        co_return;
    // While groups are left, they are what next() extends. Otherwise a held cursor asks for the
    // following page, and a missing one means the first page has to be loaded again.
    if (!m_groupCursor) {
        co_await load(!m_cursor);
        co_return;
    }
    const int g = m_generation;
    m_loading = true;
    m_failed = false;
    Q_EMIT changed();
    QPointer self(this);
    bool failed = false;
    try {
        co_await loadGroups(g);
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        failed = true;
    }
    // After a change of generation the loading and failed flags belong to the newer load and must
    // not be touched here.
    if (!self || g != m_generation)
        co_return;
    m_failed = failed;
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> TeamFinder::load(bool first)
{
    const int g = m_generation;
    m_loading = true;
    m_failed = false;
    Q_EMIT changed();
    QPointer self(this);
    bool failed = false;
    try {
        Api::Query query = params();
        if (m_cursor)
            query.append({QStringLiteral("cursor"), *m_cursor});
        const JsonValue answer = co_await m_api.get(routes::gameSessions(), std::move(query));
        if (!self || g != m_generation)
            co_return;
        TeamPageData page = TeamPageData::fromJson(answer);
        // Cards are awaited before the page is taken, so that teams and games do not appear ahead
        // of their cards. The page's own games are added because the counts are cut off at 50.
        QStringList games = countedGames(answer, kCardsOfCounts);
        for (const TeamSnapshot &item : std::as_const(page.items))
            games.append(item.gameId);
        co_await m_cards(games);
        if (!self || g != m_generation)
            co_return;
        takePage(std::move(page));
        if (first) {
            m_openGroups.clear();
            if (!m_results.isEmpty())
                m_openGroups.insert(m_results.first()->gameId);
            // grouped() reads the counts takePage() has just stored, so this test has to come
            // after it. The loading flag stays set until the groups are in too.
            if (grouped())
                co_await loadGroups(g);
        }
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self || g != m_generation)
        co_return;
    m_failed = failed;
    m_loading = false;
    Q_EMIT changed();
}

void TeamFinder::takePage(TeamPageData page)
{
    m_personal = page.personal;
    m_loaded = true;
    // m_allGames keeps the counts of the unfiltered list while a filter narrows m_perGame. A
    // filtered page fills it only when nothing is held yet. The copy must be made before
    // page.perGame is moved away below.
    if (filterEmpty() || m_allGames.isEmpty())
        m_allGames = page.perGame;
    m_total = page.total;
    m_perGame = std::move(page.perGame);
    m_cursor = std::move(page.cursor);
    for (const TeamSnapshot &item : std::as_const(page.items)) {
        if (m_resultIds.contains(item.id))
            continue;   // a team a page repeats keeps the copy it came with
        m_resultIds.insert(item.id);
        m_results.append(m_snapshot(item));
    }
}

QCoro::Task<> TeamFinder::loadGroups(int g)
{
    Api::Query query = params();
    query.append({QStringLiteral("preview"), QStringLiteral("true")});
    // Absent for the first groups. The cursor advances only after an answer and its cards have
    // arrived, so when next() fails here, calling it again asks for the same groups.
    if (m_groupCursor)
        query.append({QStringLiteral("cursor"), *m_groupCursor});
    QPointer self(this);
    const JsonValue answer = co_await m_api.get(routes::gameSessionGames(), std::move(query));
    if (!self || g != m_generation)
        co_return;
    QStringList ids;
    for (const JsonValue &item : answer["items"].items())
        ids.append(item["game_id"].text());
    const std::optional<QString> cursor = answer["cursor"].optText();
    co_await m_cards(ids);
    if (!self || g != m_generation)
        co_return;
    m_groupIds.append(ids);
    m_groupCursor = cursor;
    Q_EMIT changed();
}

void TeamFinder::toggle(const QString &gameId)
{
    // remove() returns true when the game was open, which makes this the collapsing case; its
    // preview is kept for the next opening.
    if (m_openGroups.remove(gameId)) {
        Q_EMIT changed();
        return;
    }
    m_openGroups.insert(gameId);
    Q_EMIT changed();
    m_tasks.start([&] { return fetchPreview(gameId); }, QStringLiteral("finder: preview"));
}

QCoro::Task<> TeamFinder::fetchPreview(QString gameId)
{
    // A failed fetch leaves nothing in m_previews, so opening the group again repeats the request,
    // while a preview held or on its way does not cause a second one.
    if (m_previews.contains(gameId) || m_fetching.contains(gameId))
        co_return;
    const int g = m_generation;
    m_fetching.insert(gameId);
    Api::Query query = params();
    // The rest of the filter still applies; just two values are swapped. With the games "a,b" and
    // limit 20, opening "b" asks for the games "b" and limit 5.
    for (auto &[key, value] : query) {
        if (key == u"games")
            value = gameId;
        else if (key == u"limit")
            value = QString::number(kPreviewLimit);
    }
    query.append({QStringLiteral("preview"), QStringLiteral("true")});
    QPointer self(this);
    std::optional<TeamPageData> page;
    try {
        page = TeamPageData::fromJson(co_await m_api.get(routes::gameSessions(), std::move(query)));
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    m_fetching.remove(gameId);
    // A preview asked for under an earlier filter is dropped. Within the same generation a failure
    // shows up in m_failed, which also lets next() retry.
    if (g == m_generation) {
        if (page) {
            QList<Search> teams;
            for (const TeamSnapshot &item : std::as_const(page->items))
                teams.append(m_snapshot(item));
            m_previews.insert(gameId, std::move(teams));
        } else {
            m_failed = true;
        }
    }
    Q_EMIT changed();
}

qsizetype TeamFinder::hide(const Search &search)
{
    const qsizetype index = m_results.indexOf(search);
    if (search->id)
        queueHidden(*search->id, true);
    bool shown = index >= 0;
    // removeAll() stands before `shown` in the condition because || would otherwise skip it, and
    // the team would stay in the preview after leaving the results.
    if (const auto preview = m_previews.find(search->gameId); preview != m_previews.end())
        shown = preview->removeAll(search) > 0 || shown;
    if (index >= 0) {
        m_results.removeAt(index);
        // The id has to go with the team, or takePage() would pass over it if a later page brought
        // it back.
        m_resultIds.remove(search->id.value_or(QString()));
    }
    if (openTeam == search)
        openTeam.reset();
    // Counts follow only what the list showed: a team it never held was not counted.
    if (shown) {
        m_total = std::max<std::int64_t>(m_total - 1, 0);
        const auto count = m_perGame.find(search->gameId);
        // The last team takes its entry along instead of leaving a zero: counts of {a: 1, b: 4}
        // become {b: 4} when a's team is hidden, and grouped() turns false.
        if (count == m_perGame.end() || *count <= 1)
            m_perGame.remove(search->gameId);
        else
            --*count;
    }
    Q_EMIT changed();
    return index;
}

void TeamFinder::unhide(const Search &search, qsizetype index)
{
    if (search->id)
        queueHidden(*search->id, false);
    if (const auto preview = m_previews.find(search->gameId);
        preview != m_previews.end() && !preview->contains(search)) {
        preview->append(search);
    }
    if (!m_results.contains(search)) {
        // The list may have become shorter since hide() returned the index: 7 in a list of 5
        // inserts at 5, the end.
        const qsizetype at = index < 0 ? m_results.size() : std::clamp(index, qsizetype(0), m_results.size());
        m_results.insert(at, search);
        m_resultIds.insert(search->id.value_or(QString()));
    }
    ++m_total;
    // If hide() removed the game's entry, operator[] creates it again at zero and the count
    // becomes 1.
    ++m_perGame[search->gameId];
    Q_EMIT changed();
}

void TeamFinder::notice(std::int64_t count)
{
    m_arrived += count;
    Q_EMIT changed();
}

void TeamFinder::dispose()
{
    // Answers still on their way now fail their generation check. Hidden changes not yet sent are
    // dropped with the queue.
    ++m_generation;
    m_hiding.clear();
    m_tasks.cancelAll();
}

void TeamFinder::queueHidden(QString teamId, bool hidden)
{
    m_hiding.append({std::move(teamId), hidden});
    // One sender works through the queue, so hiding a team and undoing it reach the server in that
    // order. While it runs, appending is enough.
    if (!m_sendingHidden)
        m_tasks.start([this] { return sendHidden(); }, QStringLiteral("finder: hidden"));
}

QCoro::Task<> TeamFinder::sendHidden()
{
    m_sendingHidden = true;
    QPointer self(this);
    // The queue is read again after each request, so changes added during the wait are sent by
    // this same loop.
    while (!m_hiding.isEmpty()) {
        const auto [teamId, hidden] = m_hiding.takeFirst();
        const QString key = QString::number(m_now().toMSecsSinceEpoch() * 1000) + u'-' + teamId;
        bool failed = false;
        try {
            Api::RequestOptions options{.headers = {{QStringLiteral("Idempotency-Key"), key}}};
            QByteArray method(hidden ? "PUT" : "DELETE");
            co_await m_api.request(std::move(method), routes::sessionHidden(teamId),
                                   std::move(options));
        } catch (const Cancelled &) {
            throw;
        } catch (const std::exception &) {
            failed = true;
        }
        if (!self)
            co_return;
        // The optimistic state may be wrong now: the server's list replaces it.
        if (failed)
            m_tasks.start([this] { return refresh(); }, QStringLiteral("finder: reload"));
    }
    m_sendingHidden = false;
}

} // namespace tarvolin
