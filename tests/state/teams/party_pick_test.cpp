// A room's game pick over the fake backend: the answer as read, the poll that each tick runs
// and its end, the choice one at a time, and disposal.
#include "state/teams/party_pick.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/json_value.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Follows one PartyPick for room 103 through its three requests: open posts to the room, and the
// id 77 in the answer gives the paths for the poll's GET and the choice's PUT. Each good answer
// replaces the whole match, so the tests use an empty people list to recognise a later one.
// Failures are kept in error() instead of being thrown to the caller. The tests call poll by hand
// in place of a tick.
constexpr const char *kStart = "/api/v1/channels/103/game-matches";
constexpr const char *kMatch = "/api/v1/game-matches/77";
constexpr const char *kChoice = "/api/v1/game-matches/77/participation";

// `people` is raw JSON for the whole list; the default holds one person who said yes.
QByteArray matchJson(const QByteArray &people = R"([{"account_id":"1","choice":"yes","counted":true}])")
{
    return R"({"id":"77","covered":2.9,"partial":false,"games":[{"game_id":"730001","owners":2.5}],"people":)"
           + people + "}";
}

TEST(PartyMatch, ReadsTheAnswer)
{
    // The lists and `partial` may be left out, unlike `covered`, whose absence is refused at the
    // end of this test.
    const PartyMatch bare = PartyMatch::fromJson(JsonValue::parse(R"({"id":"5","covered":3})"));
    EXPECT_TRUE(bare.games.isEmpty());
    EXPECT_TRUE(bare.people.isEmpty());
    EXPECT_EQ(bare.covered, 3);

    const PartyMatch match = PartyMatch::fromJson(JsonValue::parse(
        matchJson(R"([{"account_id":"1","choice":"yes"},{"account_id":"2"}])")));
    // Fractions are cut, not rounded: 2.9 covered and 2.5 owners both read as 2.
    EXPECT_EQ(match.covered, 2);
    EXPECT_EQ(match.games[0].owners, 2);
    EXPECT_EQ(match.games[0].compatibility, "unknown");
    EXPECT_EQ(match.people[1].choice, "pending");
    EXPECT_FALSE(match.people[1].counted);
    // Account 1 alone said yes. Account 2 sent no choice and account 9 is not listed, and both
    // read as pending.
    EXPECT_EQ(match.agreed(), 1);
    EXPECT_EQ(match.choiceOf("2"), "pending");
    EXPECT_EQ(match.choiceOf("9"), "pending");

    EXPECT_THROW(PartyMatch::fromJson(JsonValue::parse(R"({"id":"5"})")), FormatError);
    // An optional member still has to be of the right type when it is there.
    EXPECT_THROW(PartyMatch::fromJson(JsonValue::parse(R"({"id":"5","covered":1,"partial":"no"})")),
                 FormatError);
}

// Runs the choice or the opening, then raises the flag.
QCoro::Task<> choosing(PartyPick *pick, bool *done)
{
    co_await pick->choose(false);
    *done = true;
}

QCoro::Task<> opening(PartyPick *pick, bool *done)
{
    co_await pick->open();
    *done = true;
}

class Pick : public testing::Test
{
protected:
    // Lets the silent reply time out after 300 ms, while the replies delayed by 100 ms still
    // arrive in time.
    Pick() { api.setLimits({.head = 300ms}); }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    PartyPick pick{api, QStringLiteral("103")};
};

TEST_F(Pick, PollsUntilThePickIsOver)
{
    backend.on("POST", kStart, FakeReply::json(200, matchJson()));
    runTask(pick.open());
    ASSERT_TRUE(pick.match());
    EXPECT_TRUE(pick.polling());

    // A poll that times out changes nothing.
    backend.once("GET", kMatch, FakeReply::silent());
    // The match from open is still held and no error is shown, so a lost poll stays invisible to
    // the user.
    runTask(pick.poll());
    EXPECT_TRUE(pick.match());
    EXPECT_FALSE(pick.error());

    backend.once("GET", kMatch, FakeReply::json(200, matchJson("[]")));
    runTask(pick.poll());
    EXPECT_TRUE(pick.match()->people.isEmpty());

    // Another refusal is shown and polling goes on; the pick's end stops it.
    backend.once("GET", kMatch, FakeReply::json(403, R"({"error":"forbidden"})"));
    // A 403 sets the error but keeps the match, and with it the polling.
    runTask(pick.poll());
    EXPECT_TRUE(pick.error());
    EXPECT_TRUE(pick.polling());
    // The 404 with this code means the pick is gone: match and polling end together, and the error
    // stays to be shown.
    backend.once("GET", kMatch, FakeReply::json(404, R"({"error":"game_match_not_found"})"));
    runTask(pick.poll());
    EXPECT_FALSE(pick.match());
    EXPECT_FALSE(pick.polling());
    EXPECT_TRUE(pick.error());
    // Sends nothing, so the count stays at the four polls above: silent, 200, 403 and 404.
    runTask(pick.poll());
    EXPECT_EQ(backend.requestsTo("GET", kMatch).size(), 4);
}

TEST_F(Pick, SendsOneChoiceAtATime)
{
    backend.on("POST", kStart, FakeReply::json(200, matchJson()));
    // The delay keeps the first choice under way while the second choice and the poll are tried.
    backend.on("PUT", kChoice, FakeReply::json(200, matchJson("[]")).delayed(100ms));
    runTask(pick.open());
    TaskScope scope;
    bool first = false;
    // The task runs up to its first wait inside start, so the pick is already busy on the next
    // line.
    scope.start([&] { return choosing(&pick, &first); }, QStringLiteral("test"));
    EXPECT_TRUE(pick.busy());
    runTask(pick.choose(true));   // refused at once
    runTask(pick.poll());         // skipped while busy
    ASSERT_TRUE(waitUntil([&] { return first; }));
    const auto choices = backend.requestsTo("PUT", kChoice);
    ASSERT_EQ(choices.size(), 1);
    // `false` is the value of the first choice, so the second neither replaced it nor was queued
    // behind it.
    EXPECT_EQ(choices[0].body, R"({"participating":false})");
    EXPECT_TRUE(backend.requestsTo("GET", kMatch).isEmpty());
    // The answer to the PUT is taken over as the new match, without a poll.
    EXPECT_TRUE(pick.match()->people.isEmpty());
    EXPECT_FALSE(pick.busy());
}

TEST_F(Pick, DisposedWhileOpeningLeavesNoPoll)
{
    backend.on("POST", kStart, FakeReply::json(200, matchJson()).delayed(100ms));
    TaskScope scope;
    bool opened = false;
    scope.start([&] { return opening(&pick, &opened); }, QStringLiteral("test"));
    // Disposal has to fall between the request's arrival and its delayed answer; earlier, there
    // would be no opening under way to test.
    ASSERT_TRUE(backend.waitForRequests(1));
    pick.dispose();
    // The opening still runs to its end after disposal, and its late answer must bring back
    // neither match nor poll.
    ASSERT_TRUE(waitUntil([&] { return opened; }));
    EXPECT_FALSE(pick.polling());
    EXPECT_FALSE(pick.match());
}

TEST_F(Pick, KeepsTheFailureOfOpening)
{
    backend.on("POST", kStart, FakeReply::json(403, R"({"error":"no_steam"})"));
    runTask(pick.open());
    ASSERT_TRUE(pick.error());
    // The failure is held as an exception pointer, so it is thrown again here to check its type.
    EXPECT_THROW(std::rethrow_exception(pick.error()), ApiError);
    EXPECT_FALSE(pick.polling());
}

} // namespace

} // namespace tarvolin
