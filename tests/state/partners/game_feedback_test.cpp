// The after-game ratings over the fake backend on a fed clock: the prompt of the first load and of
// later ones, games put off, the writes with their keys and what a refusal reloads, and
// overlapping loads.
#include "state/partners/game_feedback.h"

#include "state/partners/partner_glue.h"

#include "../workspace_fixture.h"

#include <QTimeZone>
#include "support/named_cases.h"
#include "../games/started_task.h"

namespace tarvolin {

namespace {

constexpr const char *kList = "/api/v1/match/interactions";

// Fixed, so that the distances in seconds below do not drift with the real time.
const QDateTime kNow(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());

// A game that ended `ago` seconds before kNow, open for an hour after it.
QByteArray gameJson(const QByteArray &id, int ago, const QByteArray &impression = {})
{
    // An empty impression marks a game not yet answered. A game that ended 3500 seconds back has
    // 100 left before its deadline.
    const QDateTime ended = kNow.addSecs(-ago);
    return R"({"id":")" + id + R"(","game_id":"g1","ended_at":")"
           + ended.toString(Qt::ISODate).toLatin1() + R"(","deadline":")"
           + ended.addSecs(3600).toString(Qt::ISODate).toLatin1() + R"(","can_review":true,"impression":")"
           + impression + R"(","people":[{"id":"2","name":"Two","marks":["friendly"]}]})";
}

QByteArray listJson(const QByteArrayList &games)
{
    return R"({"items":[)" + games.join(',') + "]}";
}

class Feedback : public WorkspaceFixture
{
protected:
    // The clock reads the member now at each call. It is declared before feedback and so is
    // already set when the store is made.
    Feedback() : feedback(makeFeedback(*store, [this] { return now; })) {}

    void loadWith(const QByteArray &reply)
    {
        backend.once("GET", kList, FakeReply::json(200, reply));
        runTask(feedback->load());
    }
    QString promptId() const { return feedback->prompt() ? feedback->prompt()->id : QString("-"); }

    QDateTime now = kNow;
    std::unique_ptr<GameFeedback> feedback;
};

TEST_F(Feedback, TheFirstLoadDoesNotAskAboutGamesEndedOverFiveMinutesBefore)
{
    // The two games stand on either side of the limit of 300 seconds.
    loadWith(listJson({gameJson("a", 301), gameJson("b", 299)}));
    EXPECT_EQ(promptId(), "b");
    EXPECT_EQ(feedback->open().size(), 2);   // the first can still be rated from the list
    ASSERT_EQ(feedback->games()[0].people.size(), 1);
    EXPECT_EQ(feedback->games()[0].people[0].marks, QStringList{"friendly"});

    // Later loads ask about any open game not put off, but never about one already answered.
    feedback->later(*feedback->prompt());
    EXPECT_EQ(promptId(), "-");
    // Only d qualifies: c has an impression, a was passed over by the first load and stays so, and
    // b was put off by later(). d ended 3500 seconds ago, yet the five-minute rule no longer
    // applies and its deadline is still ahead.
    loadWith(listJson({gameJson("c", 3000, "again"), gameJson("a", 301), gameJson("b", 299), gameJson("d", 3500)}));
    EXPECT_EQ(promptId(), "d");
    // An answer without items is an empty list, not a failure.
    loadWith(R"({})");
    EXPECT_TRUE(feedback->games().isEmpty());
    EXPECT_EQ(promptId(), "-");
}

TEST_F(Feedback, AFailedFirstLoadKeepsTheRuleForTheNextAndTheListAsItWas)
{
    backend.once("GET", kList, FakeReply::json(503, R"({"error":"x"})"));
    runTask(feedback->load());
    EXPECT_TRUE(feedback->failed());
    EXPECT_FALSE(feedback->loading());
    // This is the first load that succeeds, so a game 400 seconds old still gets no prompt.
    loadWith(listJson({gameJson("a", 400)}));
    EXPECT_EQ(promptId(), "-");
    EXPECT_FALSE(feedback->failed());

    // A broken entry fails the load and keeps what was shown; a reload while games are shown is
    // no loading.
    backend.once("GET", kList, FakeReply::json(200, R"({"items":[{"id":"x"}]})").delayed(200ms));
    // The delayed reply lets loading() be read while the request is under way.
    Started<void> broken(feedback->load());
    EXPECT_FALSE(feedback->loading());
    broken.result();
    EXPECT_TRUE(feedback->failed());
    EXPECT_EQ(feedback->games().size(), 1);
}

TEST_F(Feedback, OfOverlappingLoadsTheNewestApplies)
{
    loadWith(listJson({gameJson("a", 10)}));
    // The older load gets the slow reply without an impression, the newer one the quick reply with
    // "again", so the answers come back in reverse order.
    backend.once("GET", kList, FakeReply::json(200, listJson({gameJson("a", 10)})).delayed(400ms));
    backend.once("GET", kList, FakeReply::json(200, listJson({gameJson("a", 10, "again")})));
    Started<void> older(feedback->load());
    // The older request has to reach the backend first, or the two replies could go to the wrong
    // loads.
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    Started<void> newer(feedback->load());
    newer.result();
    // Waited for last, so that its late reply has had its chance to overwrite the newer list.
    older.result();
    EXPECT_EQ(feedback->games()[0].impression, "again");
}

struct WriteCase
{
    const char *name;
    int status;
    bool result;
    bool reloads;
};

class FeedbackWrites : public Feedback, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(FeedbackWrites, ReloadAfterSuccessOrAGoneGame)
{
    const WriteCase &c = GetParam();
    loadWith(listJson({gameJson("7", 10)}));
    // Copied, because the write may reload the list the prompt comes from.
    const PlayedGame game = *feedback->prompt();
    backend.on("PUT", "/api/v1/match/interactions/7/impression", FakeReply::json(c.status, R"({})"));
    // The reloaded list still shows game 7 unanswered, so only the store's own memory of the sent
    // impression can keep it out of the prompt.
    backend.on("GET", kList, FakeReply::json(200, listJson({gameJson("7", 10)})));
    const qsizetype loads = backend.requestsTo("GET", kList).size();
    EXPECT_EQ(runTask(feedback->impression(game, "again")), c.result);
    EXPECT_EQ(backend.requestsTo("GET", kList).size(), loads + (c.reloads ? 1 : 0));
    const QList<FakeRequest> puts = backend.requestsTo("PUT", "/api/v1/match/interactions/7/impression");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].body, R"({"impression":"again"})");
    EXPECT_TRUE(puts[0].header("Idempotency-Key").has_value());
    // An impression sent keeps the game out of the prompt before the list shows it.
    EXPECT_EQ(promptId(), c.status == 200 ? "-" : "7");
}

// A 404 returns false but reloads, as the list held is out of date; a 500 does not say the game is
// gone and leaves the list alone.
const WriteCase kWrites[] = {
    {"ok", 200, true, true},
    {"gone", 404, false, true},
    {"server_error", 500, false, false},
};

INSTANTIATE_TEST_SUITE_P(GameFeedback, FeedbackWrites, testing::ValuesIn(kWrites), CaseName());

TEST_F(Feedback, MarksAndReviewsGoUnderTheGameWithFreshKeys)
{
    loadWith(listJson({gameJson("7", 10)}));
    const PlayedGame game = feedback->games()[0];
    backend.on("PUT", "/api/v1/match/interactions/7/feedback", FakeReply::json(200, "{}"));
    backend.on("POST", "/api/v1/match/interactions/7/comments", FakeReply::json(200, "{}"));
    backend.on("GET", kList, FakeReply::json(200, listJson({gameJson("7", 10)})));
    EXPECT_TRUE(runTask(feedback->mark(game, "2", {"friendly", "patient"})));
    // Same arguments as before, so the keys compared below can differ only if each call makes its
    // own.
    EXPECT_TRUE(runTask(feedback->mark(game, "2", {"friendly", "patient"})));
    EXPECT_TRUE(runTask(feedback->review(game, "2", "Good game")));
    const QList<FakeRequest> marks = backend.requestsTo("PUT", "/api/v1/match/interactions/7/feedback");
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0].body, R"({"target":"2","marks":["friendly","patient"]})");
    EXPECT_NE(marks[0].header("Idempotency-Key"), marks[1].header("Idempotency-Key"));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/match/interactions/7/comments")[0].body,
              R"({"target":"2","comment":"Good game"})");
    // An id that is no plain segment stays one.
    PlayedGame odd = game;
    // The slash goes out as %2F, so the id cannot step up to another path. No reply is set for
    // that address, and mark returns false though the request was sent.
    odd.id = "../x";
    EXPECT_FALSE(runTask(feedback->mark(odd, "2", {})));
    EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/match/interactions/..%2Fx/feedback").size(), 1);
}

TEST_F(Feedback, ADisposedStoreChangesNothingVisible)
{
    // The delay keeps the load under way while the store is disposed.
    backend.once("GET", kList, FakeReply::json(200, listJson({gameJson("7", 10)})).delayed(200ms));
    Started<void> loading(feedback->load());
    int notified = 0;
    QObject::connect(feedback.get(), &GameFeedback::changed, feedback.get(), [&] { ++notified; });
    feedback->dispose();
    // The load must still finish after dispose(), with its reply dropped and no signal sent.
    loading.result();
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(feedback->games().isEmpty());
    EXPECT_FALSE(feedback->loading());
}

} // namespace

} // namespace tarvolin
