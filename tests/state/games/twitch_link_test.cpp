// Where the Twitch link differs from the Steam one: its record, the confirm body, switches saved
// without a revision and restored without a reload, unlinking without a precondition, its own
// refusal codes and a failed load that leaves no link.
#include "state/games/twitch_link.h"

#include "fed_clock.h"
#include "started_task.h"

#include "api/api.h"
#include "api/api_error.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The live switch arrives as the string "yes", so loading this record gives channel on and live
// off. The tests of set start from that uneven pair.
const QByteArray kLinked =
    R"({"linked":true,"available":true,"login":"night_owl","display_name":"Night Owl","linked_at":"2026-04-30T10:00:00Z","switches":{"show_channel":true,"show_live":"yes"}})";

class TwitchLinkTest : public testing::Test
{
protected:
    TwitchLinkTest()
    {
        backend.on("POST", "/api/v1/me/twitch/link", FakeReply::json(200, R"({"attempt":"t1","poll_secret":"s3cret","authorize_url":"https://id.twitch.tv/oauth2/authorize?x=1"})"));
        backend.on("GET", "/api/v1/me/twitch/link/t1", FakeReply::json(200, R"({"status":"verified","login":"night_owl","display_name":"Night Owl"})"));
        backend.on("GET", "/api/v1/me/twitch", FakeReply::json(200, kLinked));
    }

    void loadLinked()
    {
        runTask(linking.load());
        ASSERT_TRUE(linking.link() && linking.link()->linked);
    }
    // Drives an attempt up to the Confirm step and leaves it there. start() runs until it waits on
    // the fed clock, and the advance is made only once a waiter is seen; made sooner, it would
    // pass before the wait began and the poll would not come due.
    void verify()
    {
        Started<void> run(linking.start());
        ASSERT_TRUE(waitUntil([this] { return clock.waiting() > 0; }));
        clock.advance(TwitchLinking::kPollEvery);
        run.result();
        ASSERT_EQ(linking.step(), LinkStep::Confirm);
        EXPECT_EQ(linking.login(), u"night_owl");
    }
    QList<FakeRequest> patches() const { return backend.requestsTo("PATCH", "/api/v1/me/twitch"); }

    FakeBackend backend;
    // Members are built in this order and destroyed in reverse. api needs the backend's address,
    // and linking is given api and clock and writes to opened through its callback, so it stays
    // last.
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    QList<QUrl> opened;
    TwitchLinking linking{api, [this](const QUrl &address) { opened.append(address); }, clock};
};

TEST_F(TwitchLinkTest, ReadsItsRecordAndLeavesNoLinkAfterAFailedLoad)
{
    int changes = 0;
    QObject::connect(&linking, &TwitchLinking::changed, &linking, [&] { ++changes; });
    loadLinked();
    EXPECT_EQ(changes, 1);
    const TwitchLink &link = *linking.link();
    EXPECT_TRUE(link.channel);
    EXPECT_FALSE(link.live);   // only the JSON true
    EXPECT_EQ(link.channelPage(), QUrl("https://www.twitch.tv/night_owl"));
    // A login holding a slash would not be one path segment of the page address, so it yields no
    // page.
    EXPECT_FALSE(TwitchLink::fromJson(JsonValue::parse(R"({"login":"a/b"})")).channelPage());
    // The link read above is still held here, so the reload shows that a failure clears it instead
    // of keeping the old one.
    backend.on("GET", "/api/v1/me/twitch", FakeReply::json(500, R"({"error":"internal"})"));
    runTask(linking.load());
    EXPECT_FALSE(linking.link());
}

struct ConfirmCase
{
    const char *name;
    bool show;
    FakeReply answer;
    // Empty when the confirm is accepted; the test then expects a link to be held.
    std::optional<LinkOutcome> outcome;
};

// taken and steam_code share status 409 and differ only in the error code, so the code picks the
// outcome, and one that is not Twitch's own falls back to Failed.
const ConfirmCase kConfirms[] = {
    {"shown", true, FakeReply::json(200, kLinked), std::nullopt},
    {"hidden", false, FakeReply::json(200, kLinked), std::nullopt},
    {"taken", true, FakeReply::json(409, R"({"error":"twitch_taken"})"), LinkOutcome::Taken},
    {"expired", true, FakeReply::json(410, R"({"error":"twitch_expired"})"), LinkOutcome::Expired},
    {"steam_code", true, FakeReply::json(409, R"({"error":"steam_taken"})"), LinkOutcome::Failed},
};

class TwitchConfirms : public TwitchLinkTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(TwitchConfirms, SendBothSwitchesAndTurnRefusalsIntoOutcomes)
{
    const ConfirmCase &c = GetParam();
    backend.on("POST", "/api/v1/me/twitch/link/t1/confirm", c.answer);
    verify();
    runTask(linking.confirm(c.show));
    EXPECT_EQ(linking.step(), LinkStep::Idle);
    EXPECT_EQ(linking.outcome(), c.outcome);
    EXPECT_EQ(linking.link().has_value(), !c.outcome);
    // value(0) yields an empty request when none was sent, so the checks below fail instead of
    // indexing past the end.
    const FakeRequest sent = backend.requestsTo("POST", "/api/v1/me/twitch/link/t1/confirm").value(0);
    EXPECT_EQ(sent.header("X-Link-Secret"), "s3cret");
    EXPECT_EQ(sent.json()["show_channel"].isTrue(), c.show);
    EXPECT_EQ(sent.json()["show_live"].isTrue(), c.show);
}

INSTANTIATE_TEST_SUITE_P(TwitchLink, TwitchConfirms, testing::ValuesIn(kConfirms), CaseName());

TEST_F(TwitchLinkTest, ASwitchSendsOnlyItsKeyWithoutARevision)
{
    loadLinked();
    backend.on("PATCH", "/api/v1/me/twitch", FakeReply::json(200, R"({"linked":true,"switches":{"show_channel":true,"show_live":true}})"));
    // The task is started but not finished, so the next two checks see the new value before the
    // reply has been taken. The switch passed as nullopt keeps its value.
    Started<void> run(linking.set(std::nullopt, true));
    EXPECT_TRUE(linking.link()->live);
    EXPECT_TRUE(linking.link()->channel);
    run.result();
    EXPECT_EQ(patches().value(0).body, R"({"show_live":true})");
}

TEST_F(TwitchLinkTest, AFailedSwitchRestoresWithoutAReload)
{
    loadLinked();
    backend.on("PATCH", "/api/v1/me/twitch", FakeReply::json(500, R"({"error":"internal"})"));
    // Both arguments differ from the loaded pair, true and false, so a restore that missed either
    // switch would show.
    EXPECT_THROW(runTask(linking.set(false, true)), ApiError);
    EXPECT_TRUE(linking.link()->channel);
    EXPECT_FALSE(linking.link()->live);
    // The one GET is loadLinked's own.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/twitch").size(), 1);
}

TEST_F(TwitchLinkTest, UnlinkSendsNoPreconditionAndKeepsAvailability)
{
    loadLinked();
    backend.on("DELETE", "/api/v1/me/twitch", FakeReply::raw(204));
    runTask(linking.unlink());
    EXPECT_FALSE(backend.requestsTo("DELETE", "/api/v1/me/twitch").value(0).header("If-Match"));
    // The expected record is a default one with only available set, the value kLinked had for it.
    TwitchLink unlinked;
    unlinked.available = true;
    EXPECT_EQ(linking.link(), unlinked);
    backend.on("GET", "/api/v1/me/twitch", FakeReply::json(200, kLinked));
    loadLinked();
    backend.on("DELETE", "/api/v1/me/twitch", FakeReply::json(500, R"({"error":"internal"})"));
    EXPECT_THROW(runTask(linking.unlink()), ApiError);
    EXPECT_FALSE(linking.busy());
    // The two loadLinked calls account for both reads, so neither the unlink that worked nor the
    // refused one reloads.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/twitch").size(), 2);
}

TEST_F(TwitchLinkTest, DisposeDeletesAnOpenAttempt)
{
    verify();
    linking.dispose();
    // The request may reach the backend after dispose() has returned, so it is waited for instead
    // of being counted at once.
    EXPECT_TRUE(waitUntil([this] { return backend.requestsTo("DELETE", "/api/v1/me/twitch/link/t1").size() == 1; }));
}

} // namespace

} // namespace tarvolin
