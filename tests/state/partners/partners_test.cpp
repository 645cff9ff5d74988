// The partner store over the fake backend, through the workspace's own hooks, on a fed clock: one
// request cycle for reads and writes (the newest read wins, one write at a time, a save and a read
// asked meanwhile follow it), the save issue through conflicts and failures, the re-poll timer,
// what each failure leaves, and the store made and disposed by the workspace.
#include "state/partners/partners.h"

#include "api/models/partner_snapshot.h"
#include "state/partners/partner_glue.h"
#include "state/teams/game_search.h"

#include "../workspace_fixture.h"
#include "state/partners/game_feedback.h"

#include <QTimeZone>
#include "support/named_cases.h"
#include "support/scoped_time_zone.h"
#include "../games/started_task.h"

#include <QUrlQuery>

namespace tarvolin {

namespace {

constexpr const char *kPath = "/api/v1/partners";

// The `until` times in the documents are read against this moment: 12:10 is ten minutes ahead and
// 11:59 has already passed. Changing it shifts the expected poll delays.
const QDateTime kNow(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());

// The settings of a document; `reserve` marks which document a value came from.
QByteArray settingsJson(int version = 1, int reserve = 3, bool offers = false)
{
    return R"({"version":)" + QByteArray::number(version) + R"(,"receive":true,"offers":)"
           + (offers ? "true" : "false")
           + R"(,"show_me":false,"personalize":true,"show_games":true,"show_hours":false,)"
             R"("show_week":false,"show_reviews":true,"reserve":)"
           + QByteArray::number(reserve) + "}";
}

// The order of the games matters: the first one becomes the picked game when a new suggestion is
// applied, so the default document gives "g1".
QByteArray suggestionJson(const QByteArray &id = "s1", const QByteArray &games = R"([{"game_id":"g1"},{"game_id":"g2"}])")
{
    return R"({"id":")" + id + R"(","player_id":"7","name":"Mira","games":)" + games + "}";
}

QByteArray inviteJson(const QByteArray &id, const QByteArray &channel, const QByteArray &state)
{
    return R"({"id":")" + id + R"(","channel_id":")" + channel
           + R"(","from_id":"1","to_id":"7","game_id":"g1","at":"2026-05-01T11:00:00Z","state":")"
           + state + R"("})";
}

// With `team` false the offer has no team member at all, which is how a later document refers to
// an offer whose team was already sent.
QByteArray offerJson(const QByteArray &state, const QByteArray &until, bool team = true)
{
    QByteArray json = R"({"id":"o1","state":")" + state + R"(","until":")" + until
                      + R"(","why":["same_game"])";
    if (team)
        json += R"(,"team":{"id":"5","room_id":"103","game_id":"g3","revision":1,"scope":"server","leader_id":"2","size":4,)"
                R"("names":{"2":"Two"},"roster":["2"]})";
    return json + "}";
}

// A document; `rest` adds members after the settings.
QByteArray doc(const QByteArray &rest = {}, const QByteArray &settings = settingsJson())
{
    // The comma is added only when `rest` has content, so callers pass members without a leading
    // comma. Two members named the same are not merged.
    return R"({"settings":)" + settings + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

class PartnerStore : public WorkspaceFixture
{
protected:
    PartnerStore()
    {
        // The workspace's hooks are taken whole and only the clock and the team refresh are
        // replaced, before they are moved into the store. The clock hook reads `now` on each call,
        // so a test that changes the member changes the store's time as well.
        PartnerHooks hooks = partnerHooks(*store);
        hooks.now = [this] { return now; };
        hooks.refreshTeams = [this]() -> QCoro::Task<> {
            ++teamRefreshes;
            co_return;
        };
        partners = std::make_unique<Partners>(std::move(hooks));
        // Standing answers for the other endpoints, so a request to them does not end in an error
        // that a test would mistake for its own.
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
        backend.on("GET", "/api/v1/private-channels", FakeReply::json(200, "[]"));
    }

    // The store's requests to /partners, as "GET" or "POST <body>".
    QStringList sent() const
    {
        // Only the exact path counts, so requests to /api/v1/partners/games stay out of the list
        // and do not disturb the sizes and indexes the tests compare. Requests keep the order in
        // which the backend lists them.
        QStringList out;
        for (const FakeRequest &request : backend.requests()) {
            if (request.path == kPath)
                out << (request.method == "GET" ? QStringLiteral("GET")
                                                : "POST " + QString::fromUtf8(request.body));
        }
        return out;
    }

    // Reads `document` and waits until its cycle ended: applied, then finished.
    void readWith(const QByteArray &document)
    {
        backend.once("GET", kPath, FakeReply::json(200, document));
        int notified = 0;
        // Connected before the read starts so that no notification is missed. Waiting for just one
        // would return between the two, while the cycle is still open and a following write could
        // be refused as a second one.
        const QMetaObject::Connection counting =
            QObject::connect(partners.get(), &Partners::changed, partners.get(), [&] { ++notified; });
        partners->sync();
        EXPECT_TRUE(waitUntil([&] { return notified >= 2; }));
        // The lambda holds a reference to the local counter, so it must be disconnected before the
        // function returns; the store goes on notifying afterwards.
        QObject::disconnect(counting);
    }

    // One action of the store by its word; the result of those that yield one.
    std::optional<bool> act(const QString &action)
    {
        // These yield no result, so the caller gets nullopt. That is why the failure test compares
        // with "not true" instead of "false".
        if (action == "skip" || action == "exclude" || action == "save") {
            runTask(partners->decide(action));
            return std::nullopt;
        }
        // `like` is called without a task to wait for, so the caller has to wait until the request
        // shows up in the backend and the store is no longer busy.
        if (action == "like") {
            partners->like(PartnerReview{.id = "r1"});
            return std::nullopt;
        }
        // Takes the shown suggestion without checking, so a document with a current suggestion
        // must have been read before.
        if (action == "send")
            return runTask(partners->invite(*partners->suggestion(), "g1", "hi"));
        if (action == "unsave")
            return runTask(partners->person(action, PartnerPerson{.id = "p1"}));
        // Any other word is passed on as a pause, for example "hour".
        return runTask(partners->pause(action));
    }

    // Keeps a write running while the test does something else; `result()` then waits for its end.
    // `runTask` would block until the reply had come and leave no time in between.
    Started<bool> write(QCoro::Task<bool> task) { return Started<bool>(std::move(task)); }

    QDateTime now = kNow;
    int teamRefreshes = 0;
    // Declared last and so destroyed first: the hooks inside it capture the fixture and use `now`
    // and `teamRefreshes`, which have to outlive it.
    std::unique_ptr<Partners> partners;
};

TEST_F(PartnerStore, TheNewestReadWinsAndTellsTheZoneInWholeMinutes)
{
    const ScopedTimeZone zone("America/St_Johns");   // UTC-03:30 in May
    // The older read is answered 300 ms late, so the replies arrive in the opposite order to the
    // requests. Version 2 is applied first, and version 1 must not replace it later.
    backend.once("GET", kPath, FakeReply::json(200, doc({}, settingsJson(1, 1))).delayed(300ms));
    backend.once("GET", kPath, FakeReply::json(200, doc({}, settingsJson(2, 2))));
    partners->sync();
    partners->sync();
    ASSERT_TRUE(waitUntil([&] { return partners->version() == 2; }));
    ASSERT_TRUE(backend.waitForRequests(2));
    settle();
    // The predicate never holds, so this is a plain wait. It has to be longer than the 300 ms
    // delay, or the check below would pass before the late answer had a chance to do harm.
    waitUntil([] { return false; }, 400);   // the first answer arrives and is dropped
    EXPECT_EQ(partners->settings().reserve, 2);
    const QList<FakeRequest> reads = backend.requestsTo("GET", kPath);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].queryItems().queryItemValue("zone"), "-210");
    // The seconds are cut toward zero: -(10800 + 1800 + 59) is -12659 seconds, or about -210.98
    // minutes, which gives -210. Rounding down would give -211.
    EXPECT_EQ(Partners::zoneMinutes(QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone(-(3 * 3600 + 30 * 60 + 59)))), -210);
    EXPECT_EQ(Partners::zoneMinutes(QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone(3 * 3600))), 180);
}

// The first write is held open for 300 ms. Three saves made meanwhile are joined into one request
// that is built when it is sent, so it carries reserve 5 and not 4.
TEST_F(PartnerStore, OneWriteAtATimeAndTheSavesMeanwhileBecomeOneWithTheLastValues)
{
    readWith(doc());
    // While a save waits, the reply of another write leaves the settings alone.
    backend.once("POST", kPath, FakeReply::json(200, doc({}, settingsJson(2, 1))).delayed(300ms));
    backend.once("POST", kPath, FakeReply::json(200, doc({}, settingsJson(3, 5))));
    auto first = write(partners->unpause());
    EXPECT_TRUE(partners->busy());
    // A second write is refused at once, without a request.
    EXPECT_FALSE(write(partners->person("unsave", PartnerPerson{.id = "p1"})).result());
    // `settings()` gives access to the store's own values, so assigning here is what a form edit
    // does; nothing is sent until `save()`.
    partners->settings().reserve = 4;
    partners->save();
    partners->settings().reserve = 5;
    partners->save();
    partners->save();
    EXPECT_TRUE(first.result());
    ASSERT_TRUE(waitUntil([&] { return partners->version() == 3 && !partners->busy(); }));
    // The save still carries version 1, from the first read, although the unpause reply brought
    // version 2: with a save waiting, that reply touches neither the version nor the values. The
    // list also proves that the refused "unsave" was not sent.
    EXPECT_EQ(sent().join('\n').toStdString(), QStringList({
                          "GET", R"(POST {"action":"unpause"})",
                          R"(POST {"action":"settings","settings":{"version":1,"receive":true,"offers":false,"show_me":false,)"
                          R"("personalize":true,"reserve":5,"show_games":true,"show_hours":false,"show_week":false,"show_reviews":true}})"}).join('\n').toStdString());
    EXPECT_EQ(partners->issue(), std::nullopt);
    // The hook runs once over the read and both writes, not once for each reply.
    EXPECT_EQ(teamRefreshes, 1);
}

// The read is asked for before the save here, yet the save is sent first. In the other order the
// read would bring back values that the save is about to change.
TEST_F(PartnerStore, ASaveAndAReadAskedDuringAWriteFollowItSaveFirst)
{
    readWith(doc());
    backend.once("POST", kPath, FakeReply::json(200, doc()).delayed(300ms));
    backend.once("POST", kPath, FakeReply::json(200, doc()));
    backend.once("GET", kPath, FakeReply::json(200, doc()));
    auto first = write(partners->unpause());
    // Neither call sends anything while the write is open; both are remembered, and the four
    // requests are GET, unpause, settings, GET.
    partners->sync();
    partners->save();
    EXPECT_TRUE(first.result());
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 4; }));
    EXPECT_TRUE(sent()[2].startsWith(R"(POST {"action":"settings","settings":{)"));
    EXPECT_EQ(sent()[3], "GET");
}

TEST_F(PartnerStore, ARevocationDuringAWriteKeepsTheSuggestionAndOfferAwayAndReadsAfter)
{
    readWith(doc("\"current\":" + suggestionJson() + ",\"offer\":" + offerJson("shown", "2026-05-01T12:10:00Z")));
    ASSERT_TRUE(partners->suggestion());
    ASSERT_TRUE(partners->offer());
    // The reply to the running write still contains the suggestion and the offer, as a server
    // would answer that had not yet seen the revocation. Applying it in full would bring both
    // back.
    const QByteArray full = doc("\"current\":" + suggestionJson() + ",\"offer\":" + offerJson("shown", "2026-05-01T12:10:00Z"));
    backend.once("POST", kPath, FakeReply::json(200, full).delayed(300ms));
    backend.once("GET", kPath, FakeReply::json(200, doc()));
    auto unpause = write(partners->unpause());
    // With `true` the shown suggestion and offer go at once, without waiting for the read, which
    // itself has to wait for the write. The store counts as loading during that time.
    partners->sync(true);
    EXPECT_FALSE(partners->suggestion());
    EXPECT_FALSE(partners->offer());
    EXPECT_TRUE(partners->loading());
    EXPECT_TRUE(unpause.result());
    // Checked again after the write's reply was handled: only the read that follows may put a
    // suggestion or an offer back.
    EXPECT_FALSE(partners->suggestion());
    EXPECT_FALSE(partners->offer());
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 3; }));
    EXPECT_EQ(sent().last(), "GET");
}

// The user's 5 is given up here, unlike after a network failure, because the server already holds
// newer settings. Version 4 with reserve 1 takes its place, and the issue stays so the user learns
// why.
TEST_F(PartnerStore, AConflictShowsTheServersValuesAndOnlyReloadClearsIt)
{
    readWith(doc({}, settingsJson(1, 3)));
    backend.once("POST", kPath, FakeReply::json(409, R"({"error":"conflict"})"));
    backend.once("GET", kPath, FakeReply::json(200, doc({}, settingsJson(4, 1))));
    partners->settings().reserve = 5;
    partners->save();
    ASSERT_TRUE(waitUntil([&] { return partners->issue() == SaveIssue::Conflict; }));
    // The refusal is followed by a read whose values show, not the refused ones.
    ASSERT_TRUE(waitUntil([&] { return partners->version() == 4; }));
    EXPECT_EQ(partners->settings().reserve, 1);
    EXPECT_EQ(partners->issue(), SaveIssue::Conflict);
    int notified = 0;
    QObject::connect(partners.get(), &Partners::changed, partners.get(), [&] { ++notified; });
    // Counted after the follow-up read, so the comparison below covers only what `save()` does.
    // During a conflict it notifies once and sends nothing, which keeps a save from silently
    // overwriting the values of another client.
    const qsizetype before = sent().size();
    partners->save();
    EXPECT_EQ(notified, 1);
    settle();
    EXPECT_EQ(sent().size(), before);
    backend.once("GET", kPath, FakeReply::json(200, doc({}, settingsJson(5, 2))));
    partners->reload();
    // The issue goes when the reload is asked for, not when its answer arrives; the new values are
    // waited for separately.
    EXPECT_EQ(partners->issue(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return partners->version() == 5; }));
    EXPECT_EQ(partners->settings().reserve, 2);
}

// After a failed save the settings hold something the server has never seen. They have to survive
// reads until a save succeeds or the user reloads.
TEST_F(PartnerStore, ASettingsWriteThatDidNotGoThroughKeepsTheUsersValuesAndSaysSo)
{
    readWith(doc({}, settingsJson(1, 3)));
    backend.once("POST", kPath, FakeReply::hangUp());
    partners->settings().reserve = 5;
    partners->save();
    ASSERT_TRUE(waitUntil([&] { return partners->issue() == SaveIssue::Offline; }));
    // The next read does not put the server's values over the unsaved ones, nor hide the issue.
    readWith(doc({}, settingsJson(1, 3)));
    EXPECT_EQ(partners->settings().reserve, 5);
    EXPECT_EQ(partners->issue(), SaveIssue::Offline);
    // An offline issue, unlike a conflict, does not block saving: the same `save()` sends again,
    // and its success clears the issue.
    backend.once("POST", kPath, FakeReply::json(200, doc({}, settingsJson(2, 5))));
    partners->save();
    ASSERT_TRUE(waitUntil([&] { return partners->version() == 2; }));
    EXPECT_EQ(partners->issue(), std::nullopt);

    // A profile that did not save is said so past the next read too; reloading starts over.
    backend.once("POST", kPath, FakeReply::json(500, R"({"error":"x"})"));
    EXPECT_FALSE(runTask(partners->saveProfile(PartnerProfile{.message = "Evenings"})));
    EXPECT_EQ(partners->issue(), SaveIssue::Failed);
    readWith(doc({}, settingsJson(2, 5)));
    EXPECT_EQ(partners->issue(), SaveIssue::Failed);
    // The server's reserve of 1 differs from the 5 on screen, so the wait below can end only when
    // the reload really replaced the values.
    backend.once("GET", kPath, FakeReply::json(200, doc({}, settingsJson(2, 1))));
    partners->reload();
    EXPECT_EQ(partners->issue(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return partners->settings().reserve == 1; }));
}

// `issue` is empty where the failure shows only through `failed()`. Only a lost connection is also
// reported as an issue.
struct ReadFailure
{
    const char *name;
    FakeReply reply;
    std::optional<SaveIssue> issue;
};

class ReadFailures : public PartnerStore, public testing::WithParamInterface<ReadFailure>
{
};

TEST_P(ReadFailures, DropTheSuggestionAndOfferAndSayWhatHappened)
{
    readWith(doc("\"current\":" + suggestionJson()));
    // A standing reply instead of a single one, so that a further read, for instance from the poll
    // timer, fails as well and cannot restore the suggestion before the checks.
    backend.on("GET", kPath, GetParam().reply);
    partners->sync();
    ASSERT_TRUE(waitUntil([&] { return partners->failed(); }));
    EXPECT_FALSE(partners->suggestion());
    EXPECT_FALSE(partners->loading());
    EXPECT_EQ(partners->issue(), GetParam().issue);
}

const ReadFailure kReadFailures[] = {
    {"no_network", FakeReply::hangUp(), SaveIssue::Offline},
    {"server_error", FakeReply::json(503, R"({"error":"unavailable"})"), std::nullopt},
    // A reply this client cannot read is no network trouble.
    {"unreadable", FakeReply::json(200, R"({"settings":{"version":"x"}})"), std::nullopt},
    {"no_settings", FakeReply::json(200, R"({"current":null})"), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Partners, ReadFailures, testing::ValuesIn(kReadFailures), CaseName());

// `dropsSuggestion` is also the expected value of `failed()`: the two go together in these cases.
// `readsAgain` means that one GET follows the failed POST.
struct WriteFailure
{
    const char *name;
    const char *action;
    int status;
    bool dropsSuggestion;
    bool readsAgain;
};

class WriteFailures : public PartnerStore, public testing::WithParamInterface<WriteFailure>
{
};

TEST_P(WriteFailures, LeaveWhatTheActionCalls)
{
    const WriteFailure &c = GetParam();
    readWith(doc("\"current\":" + suggestionJson() + R"(,"offer":)" + offerJson("taken", "2026-05-01T12:10:00Z")));
    backend.on("POST", kPath, FakeReply::json(c.status, R"({"error":"x"})"));
    backend.on("GET", kPath, FakeReply::json(200, doc("\"current\":" + suggestionJson())));
    const QString action = c.action;
    EXPECT_NE(act(action), true);
    // Some actions return before their request is sent, and then `busy()` alone could be false too
    // early. The POST has to be seen first.
    ASSERT_TRUE(waitUntil([&] { return !sent().filter("POST").isEmpty() && !partners->busy(); }));
    if (c.readsAgain) {
        ASSERT_TRUE(waitUntil([&] { return sent().size() == 3 && !partners->failed(); }));
    }
    // Gives an unwanted extra request time to appear. The counts are GET and POST, or GET, POST
    // and GET when the store reads again.
    settle();
    EXPECT_EQ(partners->failed(), c.dropsSuggestion);
    EXPECT_EQ(!partners->suggestion(), c.dropsSuggestion);
    EXPECT_EQ(sent().size(), c.readsAgain ? 3 : 2) << sent().join('\n').toStdString();

    // The same write again carries the same key after a server failure, a new one after a refusal.
    if (action != "hour" && action != "unsave")
        return;
    // A fresh read puts the store back into a settled state, so both kinds of failure repeat the
    // write from the same document.
    readWith(doc(R"("offer":)" + offerJson("taken", "2026-05-01T12:10:00Z")));
    EXPECT_EQ(act(action), false);
    const QList<FakeRequest> posts = backend.requestsTo("POST", kPath);
    ASSERT_EQ(posts.size(), 2);
    // After a 503 the client cannot know whether the write was carried out, so the repeat needs
    // the same key for the server to recognise it. A 400 was a definite refusal, so the next try
    // counts as a new write.
    EXPECT_EQ(posts[0].header("Idempotency-Key") == posts[1].header("Idempotency-Key"), c.status >= 500);
}

// Deciding about a suggestion takes it away whatever the status. The other actions leave it and
// read again only after a 400, since a refusal suggests that the shown document is out of date; a
// 503 says nothing about it.
const WriteFailure kWriteFailures[] = {
    {"skip_503", "skip", 503, true, false},
    {"skip_400", "skip", 400, true, false},
    {"exclude_400", "exclude", 400, true, false},
    {"save_person_503", "save", 503, true, false},
    {"like_400_reads_again", "like", 400, false, true},
    {"like_503", "like", 503, false, false},
    {"pause_400_reads_again", "hour", 400, false, true},
    {"pause_503", "hour", 503, false, false},
    {"unsave_400_reads_again", "unsave", 400, false, true},
    {"unsave_503", "unsave", 503, false, false},
    {"invite_400_reads_again", "send", 400, false, true},
};

INSTANTIATE_TEST_SUITE_P(Partners, WriteFailures, testing::ValuesIn(kWriteFailures), CaseName());

struct PollCase
{
    const char *name;
    QByteArray rest;
    bool offers;
    std::optional<int> delay;   // seconds; none: no timer
};

class PollDelays : public PartnerStore, public testing::WithParamInterface<PollCase>
{
};

TEST_P(PollDelays, FollowTheShownOfferWithinOneToThirtySeconds)
{
    const PollCase &c = GetParam();
    readWith(doc(c.rest, settingsJson(1, 3, c.offers)));
    const std::optional<std::chrono::seconds> delay = partners->pollDelay();
    // Presence is compared first and ends the test on a mismatch, so the value is never read from
    // an empty delay.
    ASSERT_EQ(delay.has_value(), c.delay.has_value());
    if (c.delay) {
        EXPECT_EQ(delay->count(), *c.delay);
    }
}

// The time left is rounded up, 5.4 s to 6, so that the poll does not come before the end, and then
// kept within 1 to 30: 45 s gives 30 and an offer a minute past gives 1. An offer that is not in
// the "shown" state does not shorten the delay. The last two cases poll with offers turned off,
// because a live invite or a suggestion is reason enough.
const PollCase kPolls[] = {
    {"offer_in_5_4s", R"("availability":"open","offer":)" + offerJson("shown", "2026-05-01T12:00:05.400Z"), true, 6},
    {"offer_in_45s", R"("availability":"open","offer":)" + offerJson("shown", "2026-05-01T12:00:45Z"), true, 30},
    {"offer_ended", R"("availability":"open","offer":)" + offerJson("shown", "2026-05-01T11:59:00Z"), true, 1},
    {"offer_taken", R"("availability":"open","offer":)" + offerJson("taken", "2026-05-01T12:00:05Z"), true, 30},
    {"nothing_to_follow", R"("availability":"open","invites":[)" + inviteJson("i1", "300", "declined") + "]", false, std::nullopt},
    {"offers_but_off", R"("availability":"off")", true, std::nullopt},
    {"live_invite", R"("invites":[)" + inviteJson("i1", "300", "playing") + "]", false, 30},
    {"suggestion", "\"current\":" + suggestionJson(), false, 30},
};

INSTANTIATE_TEST_SUITE_P(Partners, PollDelays, testing::ValuesIn(kPolls), CaseName());

// No read is asked for after the first one: the timer alone sends the failing request. The delay
// then rises from 1 to 30 seconds, so a server in trouble is not asked every second.
TEST_F(PartnerStore, AFailedPollKeepsPolling)
{
    // The offer has run out: the poll is due in a second, and it fails.
    readWith(doc(R"("availability":"open","offer":)" + offerJson("shown", "2026-05-01T11:59:00Z"), settingsJson(1, 3, true)));
    ASSERT_EQ(partners->pollDelay(), std::chrono::seconds(1));
    backend.on("GET", kPath, FakeReply::json(503, R"({"error":"unavailable"})"));
    ASSERT_TRUE(waitUntil([&] { return partners->failed(); }));
    ASSERT_TRUE(partners->pollDelay());
    EXPECT_EQ(partners->pollDelay()->count(), 30);
}

// One document with many parts, including entries that must be left out, shows that a part the
// store cannot use does not spoil the rest.
TEST_F(PartnerStore, AppliesTheDocumentInItsParts)
{
    readWith(doc("\"current\":" + suggestionJson() + R"(,"invites":[)" + inviteJson("i1", "300", "accepted")
                 + "," + inviteJson("i2", "301", "no_such_state") + "," + inviteJson("i3", "301", "sent")
                 + R"(],"asks":[{"room":"103","player":"8","name":"Ann","until":"2026-05-01T12:05:00Z","state":"sent"},)"
                   R"({"room":"104","player":"1","name":"Me","until":"2026-05-01T12:05:00Z","state":"accepted","store":""},)"
                   R"({"room":"103","player":"9","name":"Bo","until":"2026-05-01T12:05:00Z","state":"joined"}],)"
                   R"("saved":[{"id":"p1","player_id":"7","name":"Mira"}],"offer":)"
                 + offerJson("noAccess", "2026-05-01T12:10:00Z")));
    // The document names neither the availability nor the two counts, so these are the values used
    // when they are missing.
    EXPECT_EQ(partners->availability(), Availability::Off);
    EXPECT_EQ(partners->remaining(), 3);
    EXPECT_EQ(partners->limit(), 3);
    EXPECT_EQ(partners->pickedGame(), "g1");
    // An invite in a state this client does not know is left out; the others stand.
    ASSERT_EQ(partners->invites().size(), 2);
    // Two invites share channel 301. The unknown one comes first in the document, and the lookup
    // must still find "i3".
    EXPECT_EQ(partners->inviteIn("301")->invite().id, "i3");
    ASSERT_TRUE(partners->liveWith("7"));
    EXPECT_TRUE(isActive(partners->liveWith("7")->invite().state));
    // Player 8 only asked to join a room; asks do not count as invites.
    EXPECT_FALSE(partners->liveWith("8"));
    EXPECT_EQ(partners->askNames().value("8"), "Ann");
    // Bo's ask is already "joined", so it no longer needs a name, while Ann's is still open.
    EXPECT_FALSE(partners->askNames().contains("9"));
    EXPECT_TRUE(partners->roomAsks().value("103").contains("8"));
    // Filed under the room because the asking player is "1", the user of this client.
    ASSERT_TRUE(partners->myAsks().contains("104"));
    EXPECT_EQ(partners->myAsks().value("104").store, std::nullopt);
    EXPECT_EQ(partners->saved().size(), 1);
    ASSERT_TRUE(partners->offer());
    // The document does send names, roster and leader for this offer. In the "noAccess" state they
    // have to be cleared, together with the reasons, so that the members cannot be shown.
    const GameSearch &team = *partners->offer()->search;
    EXPECT_TRUE(team.hideMembers);
    EXPECT_TRUE(team.names.isEmpty());
    EXPECT_TRUE(team.roster.isEmpty());
    EXPECT_TRUE(team.leaderId.isEmpty());
    EXPECT_TRUE(partners->offer()->why.isEmpty());

    // The same suggestion keeps a pick among its games; an offer without its team keeps the team
    // of the same offer.
    partners->pick("g2");
    // Kept to compare the object itself and not its contents: views that hold the team must go on
    // seeing the same one after the next read.
    const std::shared_ptr<GameSearch> search = partners->offer()->search;
    readWith(doc("\"current\":" + suggestionJson() + R"(,"offer":)" + offerJson("shown", "2026-05-01T12:10:00Z", false)));
    EXPECT_EQ(partners->pickedGame(), "g2");
    ASSERT_TRUE(partners->offer());
    EXPECT_EQ(partners->offer()->search, search);
    // A new suggestion id resets the pick to its first game. Offer "o2" comes without a team and
    // none is known for it, so there is nothing to show and the store has no offer.
    readWith(doc("\"current\":" + suggestionJson("s2", R"([{"game_id":"g5"}])")
                 + R"(,"offer":{"id":"o2","state":"shown","until":"2026-05-01T12:10:00Z"})"));
    EXPECT_EQ(partners->pickedGame(), "g5");
    EXPECT_FALSE(partners->offer());
}

TEST_F(PartnerStore, AnInviteChangeGoesThroughTheStoreAndItsEndReloadsTheConversation)
{
    ready();
    store->place().openHome(QStringLiteral("300"));
    readWith(doc(R"("invites":[)" + inviteJson("i1", "300", "accepted") + "]"));
    // The shared pointer keeps this invite usable after the reply has replaced the document's
    // list.
    const std::shared_ptr<HeldInvite> held = partners->inviteIn("300");
    // The open conversation's history fails to load again; the document stands.
    backend.on("GET", "/api/v1/private-channels",
               FakeReply::json(200, "[" + conversationJson("300", "900", kMe + "," + memberJson("2", "Two")) + "]"));
    backend.on("GET", "/api/v1/channels/300/messages", FakeReply::json(500, R"({"error":"x"})"));
    // Opening the conversation may already have loaded its history, so only the growth by one is
    // checked.
    const qsizetype histories = backend.requestsTo("GET", "/api/v1/channels/300/messages").size();
    backend.once("POST", kPath, FakeReply::json(200, doc(R"("invites":[)" + inviteJson("i1", "300", "finished") + "]")));
    // Setting `Expired` is sent as the action "finish", and the state that counts afterwards is
    // the server's `Finished`. The failing history load must mark neither the invite nor the store
    // as failed.
    runTask(held->set(InviteState::Expired));
    EXPECT_EQ(sent().last(), R"(POST {"action":"finish","id":"i1"})");
    EXPECT_FALSE(held->invite().failed);
    EXPECT_FALSE(partners->failed());
    EXPECT_EQ(partners->inviteIn("300")->invite().state, InviteState::Finished);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/private-channels").size(), 1);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/channels/300/messages").size(), histories + 1);

    // A refused change is marked on the invite itself, and its state stays what it was. The GET is
    // for the read that follows a 400.
    backend.once("POST", kPath, FakeReply::json(400, R"({"error":"x"})"));
    backend.once("GET", kPath, FakeReply::json(200, doc(R"("invites":[)" + inviteJson("i1", "300", "finished") + "]")));
    const std::shared_ptr<HeldInvite> ended = partners->inviteIn("300");
    runTask(ended->set(InviteState::Declined));
    EXPECT_TRUE(ended->invite().failed);
    EXPECT_EQ(ended->invite().state, InviteState::Finished);
    // A busy invite takes no second change.
    HeldInvite local(PlayInvite{.id = "x", .busy = true});
    runTask(local.set(InviteState::Accepted));
    EXPECT_EQ(local.invite().state, InviteState::Sent);
}

TEST_F(PartnerStore, InviteRefusesASuggestionNoLongerShownAndLikeSkipsTheOwnReview)
{
    readWith(doc("\"current\":" + suggestionJson()));
    // A copy that differs only in its id stands for a card still open after the suggestion
    // changed. The invite is refused before any request, as the list of requests below shows.
    Suggestion old = *partners->suggestion();
    old.id = "s0";
    EXPECT_FALSE(partners->isCurrent(old));
    EXPECT_FALSE(runTask(partners->invite(old, "g1", "hi")));
    partners->like(PartnerReview{.id = "r1", .mine = true});
    settle();
    EXPECT_EQ(sent(), QStringList{"GET"});
    EXPECT_FALSE(runTask(partners->pause("hide")));   // no offer
}

TEST_F(PartnerStore, AllGamesAfterTheSuggestionChangedLeaveMoreGamesAlone)
{
    readWith(doc("\"current\":" + suggestionJson()));
    backend.once("GET", "/api/v1/partners/games",
                 FakeReply::json(200, R"({"items":[{"game_id":"g1"},{"game_id":"g9"}]})"));
    // The caller gets the full list, while `moreGames` keeps only what the suggestion does not
    // already show: g1 is in it, so just g9 remains.
    const QList<PartnerGame> all = runTask(partners->loadAllGames());
    EXPECT_EQ(all.size(), 2);
    ASSERT_EQ(partners->moreGames().size(), 1);
    EXPECT_EQ(partners->moreGames()[0].gameId, "g9");

    backend.once("GET", "/api/v1/partners/games",
                 FakeReply::json(200, R"({"items":[{"game_id":"g8"}]})").delayed(300ms));
    Started<QList<PartnerGame>> late(partners->loadAllGames());
    // The suggestion changes while the 300 ms answer is still on its way. The caller still
    // receives the game, but it belonged to "s1" and must not appear under "s2".
    readWith(doc("\"current\":" + suggestionJson("s2")));
    EXPECT_EQ(late.result().size(), 1);
    EXPECT_TRUE(partners->moreGames().isEmpty());
}

class PartnersInTheStore : public WorkspaceFixture
{
protected:
    PartnersInTheStore()
    {
        // With both services emptied the workspace has to make its own, which is what these tests
        // are about. The old workspace is destroyed before the new one is built on the same api
        // and gateway.
        WorkspaceServices own = loggedServices();
        own.partners.reset();
        own.feedback.reset();
        store.reset();
        store = std::make_unique<Workspace>(api, gateway, Me{.id = "1", .displayName = "Me"},
                                            preferences, timing, std::move(own));
        // The fixture's connection ended with the old workspace, so changes have to be counted
        // anew.
        QObject::connect(store.get(), &Workspace::changed, store.get(), [this] { ++changes; });
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
        backend.on("GET", "/api/v1/match/interactions", FakeReply::json(200, R"({"items":[]})"));
    }
};

TEST_F(PartnersInTheStore, AStoreMadeUnderAnEarlierReadyIsDisposedWithTheWorkspace)
{
    backend.on("GET", kPath, FakeReply::json(200, doc("\"current\":" + suggestionJson())));
    ready(readyJson(kGuilds, R"("features":["partners","feedback"])"));
    ASSERT_TRUE(waitUntil([&] { return store->madePartners() && store->madePartners()->suggestion(); }));
    // A suggestion is shown, so the timer is running; without this the later check for no delay
    // would prove nothing.
    ASSERT_TRUE(store->madePartners()->pollDelay());
    ASSERT_TRUE(store->madeFeedback());
    // Taking the features away does not remove the stores already made. Disposal must therefore go
    // by what exists and not by the current features, or the poll timer would outlive the
    // workspace.
    ready(readyJson(kGuilds, R"("features":[])"));
    store->dispose();
    EXPECT_TRUE(store->madePartners()->isDisposed());
    EXPECT_FALSE(store->madePartners()->pollDelay());
    EXPECT_TRUE(store->madeFeedback()->isDisposed());
}

} // namespace

} // namespace tarvolin
