// The Steam link over the fake backend on a fed clock: the attempt and its poll, cancel and
// dispose, confirming, the permission switches, the library import it follows, unlinking, and
// which sign-in pages and profile links the link accepts.
#include "state/games/steam_link.h"

#include "fed_clock.h"
#include "started_task.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// The link as the server gives it unless a test says otherwise. Revision 3 is what later writes
// must send back, and recent_games is deliberately the number 1, which does not count as a
// permission.
const QByteArray kLinked =
    R"({"linked":true,"available":true,"import_available":true,"revision":3,"permissions":{"import_library":true,"share_hours":false,"recent_games":1},"status":"ok","steam_id":"76561198000000001","display_name":"Rook","linked_at":"2026-04-30T10:00:00Z"})";

// An attempt opened at the clock's start (12:00); `expiry` is its expires_at member or empty.
QByteArray attempt(const QByteArray &expiry = {}, const QByteArray &address = {})
{
    const QByteArray url = address.isEmpty() ? QByteArray("https://steamcommunity.com/openid/login?a=1") : address;
    // The expiry is inserted as raw JSON, so a caller passes a date with its quotes. An empty one
    // leaves the member out, which is not the same as an unreadable value.
    return R"({"attempt":"a1","poll_secret":"s3cret","authorize_url":")" + url + '"'
           + (expiry.isEmpty() ? QByteArray() : R"(,"expires_at":)" + expiry) + "}";
}

// A poll answer with nothing but its status, for the states that carry no profile.
FakeReply status(const char *text)
{
    return FakeReply::json(200, R"({"status":")" + QByteArray(text) + R"("})");
}

const FakeReply kVerified = FakeReply::json(200, R"({"status":"verified","steam_id":"76561198000000002","display_name":"Rook","avatar_url":"https://cdn.example/a.png"})");

// Runs the link with a server whose attempt stays pending, so an attempt waits on the fed clock
// until a test queues another poll answer or cancels. Pages to open are collected in opened
// instead of reaching a browser, and changes counts the signals.
class SteamLinkTest : public testing::Test
{
protected:
    SteamLinkTest()
    {
        QObject::connect(&linking, &SteamLinking::changed, &linking, [this] { ++changes; });
        backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(200, attempt()));
        backend.on("GET", kPoll, status("pending"));
        backend.on("DELETE", kPoll, FakeReply::raw(204));
        backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, kLinked));
    }

    // The a1 in the path is the id that attempt() hands out.
    static constexpr const char *kPoll = "/api/v1/me/steam/link/a1";

    QList<FakeRequest> polls() const { return backend.requestsTo("GET", kPoll); }
    QList<FakeRequest> deletes() const { return backend.requestsTo("DELETE", kPoll); }
    // Tests wait for this before moving the clock, so that the step falls into a wait that has
    // already begun.
    bool clockWaited() { return waitUntil([this] { return clock.waiting() > 0; }); }
    // Moves the clock past each wait until the task ends.
    template<typename T>
    void drive(Started<T> &run)
    {
        // Each round moves the clock by one poll interval and then waits for the task to end or to
        // sleep again. If neither happens in time the loop stops too, and result() reports the
        // task as still running.
        while (waitUntil([&] { return run.isDone() || clock.waiting() > 0; }) && !run.isDone())
            clock.advance(SteamLinking::kPollEvery);
    }
    void loadLinked()
    {
        runTask(linking.load());
        ASSERT_TRUE(linking.link() && linking.link()->linked);
    }
    // Starts an attempt and drives it to the confirm step.
    void verify()
    {
        backend.once("GET", kPoll, kVerified);
        Started<void> run(linking.start());
        drive(run);
        run.result();
        ASSERT_EQ(linking.step(), SteamStep::Confirm);
    }

    // Declared in order of need: the API takes the backend's address, and the link takes the API,
    // the list of opened pages and the clock.
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    QList<QUrl> opened;
    SteamLinking linking{api, [this](const QUrl &address) { opened.append(address); }, clock};
    int changes = 0;
};

struct AttemptCase
{
    const char *name;
    QByteArray expiry;            // expires_at as JSON, empty for none
    QList<FakeReply> answers;     // the first polls' answers; "pending" after them
    SteamStep step;
    // Empty when the attempt goes on to the confirm step, since it has not ended yet.
    std::optional<SteamOutcome> outcome;
    // How many poll requests the attempt sends in all, including the one whose answer ends it.
    qsizetype polls;
};

// A server error or a call for patience says nothing about the attempt, so polling goes on. A 404
// does, and ends it at once.
const QList<FakeReply> kFlaky{FakeReply::json(503, R"({"error":"unavailable"})"),
                              FakeReply::json(500, R"({"error":"internal"})"),
                              FakeReply::json(429, R"({"error":"too_soon"})")};

// Without a usable deadline an attempt lasts 300 s, which at one poll every 2 s makes 150. With
// the deadline at 12:00:05 the polls fall at :02, :04 and :06, and the third failure is past it,
// hence 3. A status the client does not know ends the attempt as expired.
const AttemptCase kAttempts[] = {
    {"verified", {}, {status("pending"), kVerified}, SteamStep::Confirm, std::nullopt, 2},
    {"cancelled_on_the_site", {}, {status("cancelled")}, SteamStep::Idle, SteamOutcome::Cancelled, 1},
    {"failed_on_the_site", {}, {status("failed")}, SteamStep::Idle, SteamOutcome::Failed, 1},
    {"another_status", {}, {status("lost")}, SteamStep::Idle, SteamOutcome::Expired, 1},
    // Polls at 12:00:02 and 12:00:04; the second is past the deadline.
    {"pending_past_the_deadline", R"("2026-05-01T12:00:03Z")", {}, SteamStep::Idle, SteamOutcome::Expired, 2},
    {"no_deadline_lasts_300_s", {}, {}, SteamStep::Idle, SteamOutcome::Expired, 150},
    {"unreadable_deadline_lasts_300_s", R"("soon")", {}, SteamStep::Idle, SteamOutcome::Expired, 150},
    {"failed_polls_are_tried_again", {}, kFlaky + QList{kVerified}, SteamStep::Confirm, std::nullopt, 4},
    {"failed_polls_until_the_deadline", R"("2026-05-01T12:00:05Z")", kFlaky, SteamStep::Idle, SteamOutcome::Expired, 3},
    {"attempt_unknown_to_the_server", {}, {FakeReply::json(404, R"({"error":"not_found"})")}, SteamStep::Idle, SteamOutcome::Failed, 1},
};

class Attempts : public SteamLinkTest, public testing::WithParamInterface<AttemptCase> {};

TEST_P(Attempts, PollEveryTwoSecondsUntilAnEnd)
{
    const AttemptCase &c = GetParam();
    // Replaces the fixture's opening answer with one that has this case's deadline. The queued
    // poll answers are used up in order, then the standing "pending" takes over.
    backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(200, attempt(c.expiry)));
    for (const FakeReply &answer : c.answers)
        backend.once("GET", kPoll, answer);
    Started<void> run(linking.start());
    // The attempt waits before its first poll, so the Waiting step can be seen here with nothing
    // polled yet.
    ASSERT_TRUE(clockWaited());
    EXPECT_EQ(linking.step(), SteamStep::Waiting);
    // Busy covers the opening request, not the long wait for the user.
    EXPECT_FALSE(linking.busy());
    EXPECT_EQ(opened, QList{QUrl("https://steamcommunity.com/openid/login?a=1")});
    drive(run);
    run.result();
    EXPECT_EQ(linking.step(), c.step);
    EXPECT_EQ(linking.outcome(), c.outcome);
    // A verified attempt stays open, because confirming still needs its id and secret.
    EXPECT_EQ(linking.attemptOpen(), c.step == SteamStep::Confirm);
    const QList<FakeRequest> sent = polls();
    EXPECT_EQ(sent.size(), c.polls);
    for (const FakeRequest &poll : sent)
        EXPECT_EQ(poll.header("X-Link-Secret"), "s3cret");
    if (c.step == SteamStep::Confirm) {
        EXPECT_EQ(linking.steamId(), u"76561198000000002");
        EXPECT_EQ(linking.displayName(), u"Rook");
    }
}

INSTANTIATE_TEST_SUITE_P(SteamLink, Attempts, testing::ValuesIn(kAttempts), CaseName());

TEST_F(SteamLinkTest, AFailedOpenEndsTheAttemptAndThrows)
{
    // Two ways to fail: a refusal by the server, then a success that lacks the secret and the
    // page. Both reach the caller as exceptions, so no outcome is set, and no page is opened.
    backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(503, R"({"error":"unavailable"})"));
    EXPECT_THROW(runTask(linking.start()), ApiError);
    backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(200, R"({"attempt":"a1"})"));
    EXPECT_THROW(runTask(linking.start()), FormatError);
    EXPECT_EQ(linking.step(), SteamStep::Idle);
    EXPECT_FALSE(linking.busy());
    EXPECT_FALSE(linking.outcome());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SteamLinkTest, CancelInTheWaitDeletesWithTheSecretAndPollsNoMore)
{
    Started<void> run(linking.start());
    ASSERT_TRUE(clockWaited());
    runTask(linking.cancel());
    EXPECT_EQ(linking.step(), SteamStep::Idle);
    EXPECT_FALSE(linking.outcome());
    ASSERT_EQ(deletes().size(), 1);
    EXPECT_EQ(deletes().first().header("X-Link-Secret"), "s3cret");
    // The first task still sleeps on the clock. Moving it lets the task wake, notice that its
    // attempt is gone and end without a poll.
    clock.advance(SteamLinking::kPollEvery);
    run.result();
    EXPECT_TRUE(polls().isEmpty());
}

TEST_F(SteamLinkTest, CancelWhileOpeningDropsTheAttemptOnceItIsAnswered)
{
    Started<void> run(linking.start());
    EXPECT_TRUE(linking.busy());
    // The opening request has no answer yet, so there is no id or secret to delete with. The
    // cancel is remembered, and the attempt is deleted when the answer brings them.
    Started<void> cancelled(linking.cancel());   // before the event loop has run the answer
    run.result();
    cancelled.result();
    EXPECT_FALSE(linking.busy());
    EXPECT_EQ(linking.step(), SteamStep::Idle);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(waitUntil([this] { return deletes().size() == 1; }));
    // The cancelled attempt never got as far as waiting for a poll.
    EXPECT_EQ(clock.waiting(), 0);
}

TEST_F(SteamLinkTest, CancelNeverThrows)
{
    // Once a refusal by the server and once a dropped connection: neither may reach the caller.
    for (const FakeReply &refusal : {FakeReply::json(500, R"({"error":"internal"})"), FakeReply::hangUp()}) {
        backend.on("DELETE", kPoll, refusal);
        Started<void> run(linking.start());
        ASSERT_TRUE(clockWaited());
        EXPECT_NO_THROW(runTask(linking.cancel()));
        // Wakes the poll left over from this round, so it has ended before the next round starts.
        clock.advance(SteamLinking::kPollEvery);
        run.result();
    }
    // Nothing open: nothing is sent.
    const qsizetype sent = backend.requests().size();
    EXPECT_NO_THROW(runTask(linking.cancel()));
    EXPECT_EQ(backend.requests().size(), sent);
}

TEST_F(SteamLinkTest, DisposeInTheWaitDeletesTheAttemptAndStaysQuiet)
{
    Started<void> run(linking.start());
    ASSERT_TRUE(clockWaited());
    // Signals up to here are normal; from dispose() on the number must not change.
    const int before = changes;
    linking.dispose();
    // dispose() returns without a task to wait for, so the deletion is awaited at the backend.
    ASSERT_TRUE(waitUntil([this] { return deletes().size() == 1; }));
    EXPECT_EQ(deletes().first().header("X-Link-Secret"), "s3cret");
    clock.advance(SteamLinking::kPollEvery);
    run.result();
    EXPECT_TRUE(polls().isEmpty());
    EXPECT_EQ(changes, before);
}

TEST_F(SteamLinkTest, ASecondStartSupersedesTheFirstPoll)
{
    Started<void> first(linking.start());
    ASSERT_TRUE(clockWaited());
    // The second attempt gets its own id, secret and poll path, so polls of the two can be told
    // apart.
    backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(200, R"({"attempt":"a2","poll_secret":"other","authorize_url":"https://steamcommunity.com/openid/login?a=2"})"));
    backend.on("GET", "/api/v1/me/steam/link/a2", status("cancelled"));
    Started<void> second(linking.start());
    // Moving the clock wakes both tasks. The first sees that a later attempt has replaced it and
    // ends without polling, so the outcome is that of the second.
    drive(second);
    first.result();
    second.result();
    EXPECT_TRUE(polls().isEmpty());
    EXPECT_EQ(linking.outcome(), SteamOutcome::Cancelled);
}

struct AddressCase
{
    const char *name;
    QByteArray address;
};

// Each address departs from the accepted form in a different way. host_as_prefix begins with the
// right name, so comparing the start of the address would let it pass. The last one is on the test
// server's machine but on another port.
const AddressCase kRefusedAddresses[] = {
    {"plain_http", "http://steamcommunity.com/openid/login"},
    {"script", "javascript:alert(1)"},
    {"file", "file:///etc/passwd"},
    {"relative", "/openid/login"},
    {"other_host", "https://steamcommunity.example/openid/login"},
    {"host_as_prefix", "https://steamcommunity.com.example/openid/login"},
    {"user_information", "https://rook@steamcommunity.com/openid/login"},
    {"password", "https://rook:pw@steamcommunity.com/openid/login"},
    {"other_port", "https://steamcommunity.com:8443/openid/login"},
    {"site_on_another_port", "http://127.0.0.1:1/dev/steam"},
};

class RefusedAddresses : public SteamLinkTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(RefusedAddresses, EndTheAttemptAsFailedWithoutOpening)
{
    backend.on("POST", "/api/v1/me/steam/link", FakeReply::json(200, attempt({}, GetParam().address)));
    // Ends without the clock being moved, as a refused page leads to no wait. The refusal is an
    // outcome and not an exception.
    runTask(linking.start());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(linking.step(), SteamStep::Idle);
    EXPECT_EQ(linking.outcome(), SteamOutcome::Failed);
    // The server had already opened the attempt, so it is deleted there as well.
    EXPECT_TRUE(waitUntil([this] { return deletes().size() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(SteamLink, RefusedAddresses, testing::ValuesIn(kRefusedAddresses), CaseName());

TEST(SignInHosts, AcceptTheSiteAndTheListedHostsOverHttps)
{
    // The site's own address is accepted with the scheme and port given here, even over plain
    // http.
    const SignInHosts hosts(QUrl("http://127.0.0.1:8080"));
    // Upper case in the host makes no difference, and an explicit 443 is the same as the default
    // port of https.
    for (const char *address : {"https://steamcommunity.com/openid/login?x=1", "https://STEAMCOMMUNITY.com/",
                                "https://steamcommunity.com:443/", "https://id.twitch.tv/oauth2/authorize",
                                "http://127.0.0.1:8080/dev/steam-link/a1"})
        EXPECT_TRUE(hosts.accepts(QUrl(address))) << address;
    // The site without its port means port 80, and with https the scheme differs, so neither is
    // the site given above. A user name spoils even a listed host.
    for (const char *address : {"", "https://", "http://127.0.0.1/dev", "https://127.0.0.1:8080/dev",
                                "https://user@id.twitch.tv/"})
        EXPECT_FALSE(hosts.accepts(QUrl(address))) << address;
}

TEST(ProfileLinks, TakeOnlyIdsAndLoginsOfTheirForm)
{
    EXPECT_EQ(steamProfile("76561198000000001"), QUrl("https://steamcommunity.com/profiles/76561198000000001"));
    // A Steam id consists of digits alone and has a limited length: the 17 digits above pass, the
    // 21 here do not. Leading spaces are not trimmed.
    for (const char *id : {"", "7656119800000000a", "1/../../x", "123456789012345678901", " 1"})
        EXPECT_FALSE(steamProfile(id)) << id;
    EXPECT_EQ(twitchChannel("Night_Owl42"), QUrl("https://www.twitch.tv/Night_Owl42"));
    // A login takes ASCII letters, digits and underscores. Letters of other alphabets are refused,
    // as are the 26 letters at the end, which are too many.
    for (const char *login : {"", "a/b", "a?b", "..", "ночь", "a b", "abcdefghijklmnopqrstuvwxyz"})
        EXPECT_FALSE(twitchChannel(QString::fromUtf8(login))) << login;
}

TEST_F(SteamLinkTest, ReadsTheLinkAndKeepsALoadFailure)
{
    loadLinked();
    const SteamLink &link = *linking.link();
    EXPECT_EQ(link.revision, 3);
    EXPECT_TRUE(link.allows("import_library"));
    EXPECT_FALSE(link.allows("recent_games"));   // only the JSON true
    // A permission that the answer does not mention counts as refused.
    EXPECT_FALSE(link.allows("share_common"));
    EXPECT_FALSE(link.syncing());
    EXPECT_EQ(link.linkedAt, QDateTime::fromString("2026-04-30T10:00:00Z", Qt::ISODate));
    EXPECT_EQ(link.profile(), QUrl("https://steamcommunity.com/profiles/76561198000000001"));
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(500, R"({"error":"internal"})"));
    // load() does not throw. It keeps the failure in error() and leaves the link read earlier in
    // place, still at revision 3.
    runTask(linking.load());
    EXPECT_TRUE(linking.error());
    EXPECT_EQ(linking.link()->revision, 3);
    // An empty object is readable and means no link; the status then falls back to "unlinked".
    EXPECT_FALSE(SteamLink::fromJson(JsonValue::parse("{}")).linked);
    EXPECT_EQ(SteamLink::fromJson(JsonValue::parse("{}")).status, u"unlinked");
}

struct ConfirmCase
{
    const char *name;
    bool share;
    FakeReply answer;
    std::optional<SteamOutcome> outcome;
    bool linked;
    // True when the permissions were given and the server can import: both are needed for the
    // confirm to start a sync.
    bool syncs;
};

const QByteArray kNoImport = R"({"linked":true,"available":true,"import_available":false,"revision":1})";

// The first three differ in the choice and in whether importing is available, and just the first
// starts a sync. The refusals map 409 to Taken, 410 to Expired and the remaining 400 to Failed,
// and none of them is thrown.
const ConfirmCase kConfirms[] = {
    {"shared_with_import", true, FakeReply::json(200, kLinked), std::nullopt, true, true},
    {"shared_without_import", true, FakeReply::json(200, kNoImport), std::nullopt, true, false},
    {"not_shared", false, FakeReply::json(200, kLinked), std::nullopt, true, false},
    {"taken", true, FakeReply::json(409, R"({"error":"steam_taken"})"), SteamOutcome::Taken, false, false},
    {"expired", true, FakeReply::json(410, R"({"error":"steam_expired"})"), SteamOutcome::Expired, false, false},
    {"other_refusal", true, FakeReply::json(400, R"({"error":"bad_request"})"), SteamOutcome::Failed, false, false},
};

class Confirms : public SteamLinkTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirms, FinishTheAttemptWithOneChoice)
{
    const ConfirmCase &c = GetParam();
    backend.on("POST", "/api/v1/me/steam/link/a1/confirm", c.answer);
    backend.on("POST", "/api/v1/me/steam/sync", FakeReply::raw(202));
    // Confirming needs an attempt in the confirm step, so a verified one is set up first.
    verify();
    runTask(linking.confirm(c.share));
    EXPECT_EQ(linking.step(), SteamStep::Idle);
    EXPECT_EQ(linking.outcome(), c.outcome);
    EXPECT_FALSE(linking.busy());
    // The verified profile goes away with the attempt, whether the confirm succeeded or was
    // refused.
    EXPECT_FALSE(linking.steamId());
    // The link was not loaded before, so after a refusal there may be no link object at all.
    EXPECT_EQ(linking.link() && linking.link()->linked, c.linked);
    const FakeRequest sent = backend.requestsTo("POST", "/api/v1/me/steam/link/a1/confirm").value(0);
    EXPECT_EQ(sent.header("X-Link-Secret"), "s3cret");
    const JsonValue body = sent.json();
    // The single choice is written to all the permissions: all true when shared, none when not.
    for (const QString &name : SteamLinking::permissionNames())
        EXPECT_EQ(body[name.toStdString()].isTrue(), c.share) << name.toStdString();
    // The sync may go out after confirm() has ended, so its request is waited for.
    if (c.syncs)
        EXPECT_TRUE(waitUntil([this] { return !backend.requestsTo("POST", "/api/v1/me/steam/sync").isEmpty(); }));
    else
        EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/me/steam/sync").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SteamLink, Confirms, testing::ValuesIn(kConfirms), CaseName());

TEST_F(SteamLinkTest, AConfirmWithoutAnAnswerKeepsTheAttempt)
{
    // With the connection dropped, nobody knows whether the server took the confirm. The attempt
    // therefore stays in its step and can be confirmed again, unlike after a clear refusal.
    backend.on("POST", "/api/v1/me/steam/link/a1/confirm", FakeReply::hangUp());
    verify();
    EXPECT_THROW(runTask(linking.confirm(true)), std::runtime_error);
    EXPECT_EQ(linking.step(), SteamStep::Confirm);
    EXPECT_FALSE(linking.busy());
}

TEST_F(SteamLinkTest, ASwitchIsShownAtOnceAndSavedWithTheRevision)
{
    loadLinked();
    backend.on("PATCH", "/api/v1/me/steam", FakeReply::json(200, R"({"linked":true,"revision":4,"permissions":{"share_hours":true}})"));
    // The task runs up to its first suspension before this line returns, so the switch already
    // shows its new value while the request is under way.
    Started<void> run(linking.set("share_hours", true));
    EXPECT_TRUE(linking.link()->allows("share_hours"));
    run.result();
    // Revision 3 comes from the loaded link. The answer then replaces the link and brings revision
    // 4 for the next write.
    EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/me/steam").value(0).body, R"({"revision":3,"share_hours":true})");
    EXPECT_EQ(linking.link()->revision, 4);
}

TEST_F(SteamLinkTest, AFailedSwitchRestoresReloadsAndThrows)
{
    loadLinked();
    backend.on("PATCH", "/api/v1/me/steam", FakeReply::json(500, R"({"error":"internal"})"));
    EXPECT_THROW(runTask(linking.set("import_library", false)), ApiError);
    EXPECT_TRUE(linking.link()->allows("import_library"));
    // Two reads: the one of loadLinked() and the reload after the failure, which runs on after
    // set() has thrown.
    EXPECT_TRUE(waitUntil([this] { return backend.requestsTo("GET", "/api/v1/me/steam").size() == 2; }));
}

TEST_F(SteamLinkTest, AnEarlierFailedSwitchLeavesALaterSuccess)
{
    loadLinked();
    // Shortens the wait for an answer, so the silent request below fails after a second.
    api.setLimits({.head = 1s});
    // The reload after the failure must not succeed, or it would hide what the failed switch did
    // to the link.
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(500, R"({"error":"internal"})"));
    backend.once("PATCH", "/api/v1/me/steam", FakeReply::silent());
    backend.once("PATCH", "/api/v1/me/steam", FakeReply::json(200, R"({"linked":true,"revision":5,"permissions":{"import_library":true,"share_hours":true,"recent_games":true}})"));
    Started<void> first(linking.set("share_hours", true));
    // The first request has to reach the backend before the second is sent, because the queued
    // answers go out in order of arrival: silence first, then revision 5.
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    runTask(linking.set("recent_games", true));
    // The first switch fails after the second has been saved. Restoring its old value would turn
    // share_hours off again, though the later answer has it on.
    EXPECT_THROW(first.result(), TimeoutError);
    EXPECT_EQ(linking.link()->revision, 5);
    EXPECT_TRUE(linking.link()->allows("share_hours"));
}

TEST_F(SteamLinkTest, ASyncIsFollowedUntilItEnds)
{
    loadLinked();
    backend.on("POST", "/api/v1/me/steam/sync", FakeReply::raw(202));
    backend.once("GET", "/api/v1/me/steam", FakeReply::json(200, R"({"linked":true,"status":"running"})"));
    int synced = 0;
    QObject::connect(&linking, &SteamLinking::synced, &linking, [&] { ++synced; });
    Started<void> run(linking.sync());
    ASSERT_TRUE(clockWaited());
    // No read has taken place since the sync was asked for, so "queued" was set locally.
    EXPECT_EQ(linking.link()->status, u"queued");
    drive(run);
    run.result();
    EXPECT_EQ(linking.link()->status, u"ok");
    EXPECT_EQ(synced, 1);
    // One read by loadLinked(), one that finds the import running and one that finds it ended. The
    // synced signal comes once, at the end.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/steam").size(), 3);
}

TEST_F(SteamLinkTest, ASyncIsFollowedForTwoMinutesAtMost)
{
    loadLinked();
    backend.on("POST", "/api/v1/me/steam/sync", FakeReply::raw(202));
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, R"({"linked":true,"status":"running"})"));
    Started<void> run(linking.sync());
    drive(run);
    run.result();
    EXPECT_TRUE(linking.link()->syncing());
    // Two minutes at one read every 2 s make 60, and the 1 is the read of loadLinked(). Following
    // then stops without an exception, and the link still says that it is syncing.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/steam").size(), 1 + 60);
}

TEST_F(SteamLinkTest, UnlinkSendsTheRevisionAsAnEntityTag)
{
    // A revision of two digits, expected below in double quotes as the If-Match header wants it.
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, R"({"linked":true,"available":true,"import_available":true,"revision":12,"status":"ok","steam_id":"1"})"));
    loadLinked();
    backend.on("DELETE", "/api/v1/me/steam", FakeReply::raw(204));
    runTask(linking.unlink());
    EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/me/steam").value(0).header("If-Match"), "\"12\"");
    // After unlinking, what the server offers is kept and all the rest returns to its default, so
    // the user can link again without another load.
    SteamLink unlinked;
    unlinked.available = true;
    unlinked.importAvailable = true;
    EXPECT_EQ(linking.link(), unlinked);
    EXPECT_FALSE(linking.busy());
}

TEST_F(SteamLinkTest, AStaleUnlinkReloadsAndThrows)
{
    loadLinked();
    backend.on("DELETE", "/api/v1/me/steam", FakeReply::json(412, R"({"error":"precondition_failed"})"));
    EXPECT_THROW(runTask(linking.unlink()), ApiError);
    EXPECT_FALSE(linking.busy());
    EXPECT_TRUE(linking.link()->linked);
    // The link was changed elsewhere, so the old one stays visible and a second read fetches the
    // current revision.
    EXPECT_TRUE(waitUntil([this] { return backend.requestsTo("GET", "/api/v1/me/steam").size() == 2; }));
}

} // namespace

} // namespace tarvolin
