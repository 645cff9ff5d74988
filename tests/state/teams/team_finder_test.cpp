// The find-a-team list over the fake backend: its exact query, pages without a team twice,
// overlapping refreshes, game groups with their previews, the end of the paging and its retry,
// and hiding with its undo, sent in order behind each other.
#include "state/teams/team_finder.h"

#include "api/api.h"
#include "api/models/team_snapshot.h"
#include "api/task_scope.h"
#include "state/teams/game_search.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Feeds a TeamFinder canned pages and checks both its state and the requests it sends. A refresh
// reads the first page of teams with the counts per game; when the counts name several games, a
// second endpoint supplies the groups, and next() then pages through those groups instead of the
// teams. Each team read passes through the fixture's callback, which keeps one shared search per
// team id, so the same object turns up wherever the team does. Hiding changes the list at once and
// sends its request afterwards, one behind the other.
QByteArray team(const QByteArray &id, const QByteArray &game = "730001")
{
    return R"({"id":")" + id + R"(","room_id":"9)" + id + R"(","game_id":")" + game
           + R"(","revision":1,"size":4,"scope":"everywhere"})";
}

// `perGame` and `cursor` are raw JSON, so a cursor brings its own quotes and "null" marks the last
// page.
QByteArray page(const QByteArrayList &teams, const QByteArray &perGame,
                const QByteArray &cursor = "null", int total = 3)
{
    return R"({"items":[)" + teams.join(',') + R"(],"per_game":)" + perGame + R"(,"total":)"
           + QByteArray::number(total) + R"(,"personal":true,"cursor":)" + cursor + "}";
}

// Takes the task and the flag by value: the coroutine's frame owns them both, and neither depends
// on the caller's locals.
QCoro::Task<> flagged(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

class Finder : public testing::Test
{
protected:
    Finder()
    {
        // Longer than the 300 ms delay used below, so a superseded answer really arrives instead
        // of timing out.
        api.setLimits({.head = 2s});
    }

    QStringList ids() const
    {
        QStringList out;
        // Reads the list in its shown order; a search without an id would appear as "-".
        for (const auto &search : finder.results())
            out.append(search->id.value_or("-"));
        return out;
    }

    // Starts the task without waiting; the flag tells when it has ended.
    std::shared_ptr<bool> begin(QCoro::Task<> task)
    {
        auto done = std::make_shared<bool>(false);
        // The lambda refers to the parameter and moves the task out of it, so it has to run once,
        // before begin returns.
        scope.start([&] { return flagged(std::move(task), done); }, QStringLiteral("test"));
        return done;
    }

    static constexpr const char *kList = "/api/v1/game-sessions";
    static constexpr const char *kGames = "/api/v1/game-sessions/games";

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    QHash<QString, std::shared_ptr<GameSearch>> shared;   // the store's one search per team
    // One entry for each request for cards, its game ids joined by commas.
    QStringList askedCards;
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());
    // Built after the members its callbacks use, so they outlive it.
    TeamFinder finder{
        api,
        [this](const TeamSnapshot &item) {
            // A reference into the hash, so filling it stores the new search under the team's id.
            auto &held = shared[item.id];
            if (!held) {
                held = std::make_shared<GameSearch>(item.roomId, item.gameId, QString(),
                                                    SearchScope::Server, 2);
            }
            // Runs for new and known searches alike; a new one gets its id here, since the
            // constructor is given none.
            held->receive(item);
            return held;
        },
        [this](QStringList games) -> QCoro::Task<> {
            askedCards.append(games.join(u','));
            co_return;
        },
        [this] { return now; }};
    // Declared last and so destroyed first, before the finder its tasks run on.
    TaskScope scope;
};

TEST_F(Finder, AsksWithEveryKeyInOrder)
{
    backend.on("GET", kList, FakeReply::json(200, page({}, "{}")));
    runTask(finder.refresh());
    const auto requests = backend.requestsTo("GET", kList);
    ASSERT_EQ(requests.size(), 1);
    // Compared as one text, so the order counts, and so do the empty `games` and `q`, which are
    // sent rather than left out.
    EXPECT_EQ(requests[0].query,
              "games=&company=1&open=true&request=true&goal=any&no_mic=false&sure_store=false"
              "&q=&sort=fit&limit=20");

    finder.filter.games = {QStringLiteral("730001")};
    finder.filter.q = QStringLiteral("  raid ");
    // The search text is not counted as a filter, so the chosen game is the one that counts. Its
    // blanks are cut when the query is built: "  raid " goes out as "raid".
    EXPECT_EQ(finder.filter.count(), 1);
    finder.filter.company = 3;
    finder.filter.request = false;
    finder.filter.goal = TeamGoal::Win;
    finder.filter.noMic = true;
    finder.filter.sureStore = true;
    // Games, company, request, goal, microphone and store make six; the text and the sort order
    // add nothing.
    EXPECT_EQ(finder.filter.count(), 6);
    finder.sort = TeamSort::Almost;
    runTask(finder.refresh());
    EXPECT_EQ(backend.requestsTo("GET", kList).last().query,
              "games=730001&company=3&open=true&request=false&goal=win&no_mic=true&sure_store=true"
              "&q=raid&sort=almost&limit=20");
    finder.filter.reset();
    EXPECT_EQ(finder.filter.count(), 0);
}

TEST_F(Finder, AddsEachTeamOnceAcrossPagesAndStopsAtTheEnd)
{
    // Team 2 stands on both pages, as happens when the list shifts between two requests.
    backend.once("GET", kList, FakeReply::json(200, page({team("1"), team("2")}, R"({"730001":3})", R"("c2")")));
    backend.once("GET", kList, FakeReply::json(200, page({team("2"), team("3")}, R"({"730001":3})")));
    runTask(finder.refresh());
    EXPECT_EQ(finder.cursor(), "c2");
    // A single game in the counts gives no groups, so the games endpoint is left alone.
    EXPECT_FALSE(finder.grouped());
    EXPECT_TRUE(backend.requestsTo("GET", kGames).isEmpty());
    // The one game's group is open without a toggle.
    EXPECT_EQ(finder.openGroups(), QSet<QString>{"730001"});
    runTask(finder.next());
    // Team 2 keeps the place it had on the first page.
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(backend.requestsTo("GET", kList).last().queryItems().hasQueryItem("cursor"));
    // The last page had no cursor: nothing more is asked.
    runTask(finder.next());
    EXPECT_EQ(backend.requestsTo("GET", kList).size(), 2);
    EXPECT_TRUE(finder.loaded());
    EXPECT_FALSE(finder.loading());
    // The cards of the counted games come first, then those of the teams.
    EXPECT_EQ(askedCards.first(), "730001,730001,730001");
}

TEST_F(Finder, RetriesAFailedPageWithNext)
{
    backend.once("GET", kList, FakeReply::json(200, page({team("1")}, R"({"730001":2})", R"("c2")")));
    // The failed page leaves the teams and the cursor as they were, and that is what lets next()
    // ask again.
    backend.once("GET", kList, FakeReply::json(500, R"({"error":"internal"})"));
    backend.once("GET", kList, FakeReply::json(200, page({team("2")}, R"({"730001":2})")));
    runTask(finder.refresh());
    runTask(finder.next());
    EXPECT_TRUE(finder.failed());
    EXPECT_EQ(ids(), QStringList{"1"});
    runTask(finder.next());
    EXPECT_FALSE(finder.failed());
    EXPECT_EQ(ids(), (QStringList{"1", "2"}));
    // The retry carries the same cursor as the failed request, so no page is skipped.
    EXPECT_EQ(backend.requestsTo("GET", kList).last().queryItems().queryItemValue("cursor"), "c2");
}

TEST_F(Finder, DropsTheAnswerOfASupersededRefresh)
{
    // The first answer comes 300 ms late and the second at once, so the older one arrives last.
    backend.once("GET", kList, FakeReply::json(200, page({team("1")}, R"({"730001":1})")).delayed(300ms));
    backend.once("GET", kList, FakeReply::json(200, page({team("2")}, R"({"730002":1})")));
    const auto first = begin(finder.refresh());
    // Waits for the first request to arrive, so that it takes the delayed reply and the second
    // refresh the quick one.
    ASSERT_TRUE(backend.waitForRequests(1));
    const auto second = begin(finder.refresh());
    EXPECT_TRUE(finder.loading());
    // Both have to end before the checks; otherwise the late answer might not have had its chance
    // to overwrite the list.
    ASSERT_TRUE(waitUntil([&] { return *first && *second; }));
    EXPECT_EQ(ids(), QStringList{"2"});
    EXPECT_EQ(finder.perGame().keys(), QStringList{"730002"});
    EXPECT_FALSE(finder.loading());
    // Each refresh raises the generation by one, a superseded one included.
    EXPECT_EQ(finder.generation(), 2);
}

TEST_F(Finder, GroupsGamesWithTheirPreviews)
{
    // Game 730003 is counted but has no team on this page, so its group starts without teams. The
    // total of 7 is the sum 4 + 1 + 2.
    backend.on("GET", kList, FakeReply::json(200, page({team("1"), team("2", "730002")},
                                                       R"({"730001":4,"730002":1,"730003":2})",
                                                       R"("c2")", 7)));
    backend.once("GET", kGames, FakeReply::json(200, R"({"items":[{"game_id":"730003"}],"cursor":"g2"})"));
    backend.once("GET", kGames, FakeReply::json(200, R"({"items":[{"game_id":"730001"}],"cursor":null})"));
    runTask(finder.refresh());
    ASSERT_TRUE(finder.grouped());
    EXPECT_TRUE(backend.requestsTo("GET", kGames)[0].queryItems().hasQueryItem("preview"));
    // Holds the groups that the games endpoint has returned so far, not the games known from the
    // counts.
    EXPECT_EQ(finder.groupIds(), QStringList{"730003"});
    EXPECT_EQ(finder.groupCursor(), "g2");

    // The loaded group, then the further games of the results.
    QList<TeamFinder::Group> groups = finder.groups();
    // One loaded group plus the two other games of the counts; 730003 is not listed twice.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].gameId, "730003");
    EXPECT_TRUE(groups[0].teams.isEmpty());
    EXPECT_EQ(groups[1].gameId, "730001");
    // Of its four counted teams, the group holds the one that came with the page.
    EXPECT_EQ(groups[1].teams.size(), 1);

    // Opening a group fetches five of its teams once.
    backend.once("GET", kList, FakeReply::json(200, page({team("7", "730003"), team("8", "730003")}, "{}")));
    finder.toggle(QStringLiteral("730003"));
    // toggle returns without waiting, so the preview's arrival is seen by polling.
    ASSERT_TRUE(waitUntil([&] { return finder.previews().contains("730003"); }));
    const FakeRequest preview = backend.requestsTo("GET", kList).last();
    EXPECT_EQ(preview.queryItems().queryItemValue("games"), "730003");
    EXPECT_EQ(preview.queryItems().queryItemValue("limit"), "5");
    EXPECT_EQ(preview.queryItems().queryItemValue("preview"), "true");
    EXPECT_EQ(finder.groups()[0].teams.size(), 2);
    finder.toggle(QStringLiteral("730003"));
    finder.toggle(QStringLiteral("730003"));
    // Closing and opening again uses the kept preview: the two requests are the refresh and the
    // first opening.
    EXPECT_EQ(backend.requestsTo("GET", kList).size(), 2);

    // With a groups cursor, next brings more groups, not teams.
    runTask(finder.next());
    EXPECT_EQ(finder.groupIds(), (QStringList{"730003", "730001"}));
    EXPECT_EQ(backend.requestsTo("GET", kGames).last().queryItems().queryItemValue("cursor"), "g2");
    // The teams' cursor "c2" is still open, yet the groups' cursor goes first.
    EXPECT_EQ(backend.requestsTo("GET", kList).size(), 2);
}

TEST_F(Finder, HidesAndUnhidesInOrderAndReloadsAfterAFailure)
{
    // The standing reply lists all three teams whatever was hidden, so a reload brings them back.
    backend.on("GET", kList, FakeReply::json(200, page({team("1"), team("2", "730002"), team("3")},
                                                       R"({"730001":2,"730002":1})", "null", 3)));
    backend.on("GET", kGames, FakeReply::json(200, R"({"items":[],"cursor":null})"));
    backend.on("PUT", "/api/v1/game-sessions/2/hidden", FakeReply::raw(204));
    backend.on("DELETE", "/api/v1/game-sessions/2/hidden", FakeReply::raw(204));
    // Fails once, for the one hide of team 3 below.
    backend.once("PUT", "/api/v1/game-sessions/3/hidden", FakeReply::json(500, R"({"error":"internal"})"));
    runTask(finder.refresh());
    const auto second = finder.results()[1];
    const auto third = finder.results()[2];

    // Returns the place the team had, which unhide needs to put it back there.
    EXPECT_EQ(finder.hide(second), 1);
    EXPECT_EQ(ids(), (QStringList{"1", "3"}));
    EXPECT_EQ(finder.total(), 2);
    // The count of 730002 falls from 1 to 0, and the game then leaves the map instead of staying
    // with a zero.
    EXPECT_FALSE(finder.perGame().contains("730002"));
    finder.unhide(second, 1);
    // Checked without waiting: the list and its counts change before the server has answered.
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(finder.perGame().value("730002"), 1);
    EXPECT_EQ(finder.total(), 3);

    // A team the list does not hold leaves the counts alone.
    auto stranger = std::make_shared<GameSearch>("99", "730001", "", SearchScope::Server, 2);
    // No place in the list gives -1. No request follows either, as the order checked below shows.
    EXPECT_EQ(finder.hide(stranger), -1);
    EXPECT_EQ(finder.total(), 3);
    EXPECT_EQ(finder.perGame().value("730001"), 2);

    // A refused hide reloads the list, and the changes after it still go out.
    finder.hide(third);
    finder.hide(second);
    // The second PUT for team 2 is the one queued behind the refused hide of team 3, so its
    // arrival shows that the failure did not block the queue.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("PUT", "/api/v1/game-sessions/2/hidden").size() == 2; }));
    // The reload is the second GET of the list; its answer has been taken in once loading ends.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", kList).size() == 2 && !finder.loading(); }));
    EXPECT_EQ(ids(), (QStringList{"1", "2", "3"}));   // what the server still lists

    QStringList order;
    for (const FakeRequest &request : backend.requests()) {
        // The reload's GETs may fall anywhere between the changes, so they are left out of the
        // order.
        if (request.method != "GET")
            order.append(request.method + " " + request.path);
    }
    EXPECT_EQ(order, (QStringList{"PUT /api/v1/game-sessions/2/hidden", "DELETE /api/v1/game-sessions/2/hidden",
                                  "PUT /api/v1/game-sessions/3/hidden", "PUT /api/v1/game-sessions/2/hidden"}));
    const QByteArray key = backend.requestsTo("PUT", "/api/v1/game-sessions/3/hidden")[0].header("Idempotency-Key").value();
    // The clock is fixed, so the whole key can be compared: 1777636800000000-3.
    EXPECT_EQ(key, QByteArray::number(now.toMSecsSinceEpoch() * 1000) + "-3");
}

} // namespace

} // namespace tarvolin
