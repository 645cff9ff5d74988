/*
 * Runs joins of the voice engine from the ticket request to the connected room and checks how they
 * end. A join posts to the channel's voice path, takes the address and token from the JSON ticket
 * and connects the fake room with them; the result shows in the phase, channel, issue, cues and
 * gateway frames. Replies, failures and talk modes have to be set on the backend, room or
 * preferences before the join starts. Overlapping joins and leaves are staged by holding the fake
 * room or delaying the backend's reply.
 */
#include "voice/voice_fixture.h"

#include "support/named_cases.h"

#include <QSignalSpy>

#include <optional>

namespace tarvolin {

namespace {

// Each way a join ends: the phase, the channel, the issue, and whether the join cue played.
struct JoinCase
{
    const char *name;
    std::optional<FakeReply> reply;          // none: the media library cannot be loaded
    std::optional<QString> connectFailure;   // the media server's refusal
    std::optional<VoiceIssue> issue;
    bool connected;
    // Copied to the room's connectRefused. Of the two rows with a connectFailure, the one that
    // sets this expects Denied and the other expects Connection.
    bool refusedByMediaServer = false;
};

const JoinCase kJoins[] = {
    {"admitted", FakeReply::json(200, ticketJson("103")), std::nullopt, std::nullopt, true},
    {"full", FakeReply::json(403, R"({"error":"voice_full"})"), std::nullopt, VoiceIssue::Full,
     false},
    {"refused", FakeReply::json(403, R"({"error":"missing_access"})"), std::nullopt,
     VoiceIssue::Denied, false},
    {"server_error", FakeReply::json(500, R"({"error":"internal"})"), std::nullopt,
     VoiceIssue::Denied, false},
    {"unreachable_backend", FakeReply::hangUp(), std::nullopt, VoiceIssue::Connection, false},
    {"bad_ticket", FakeReply::json(200, R"({"url":"ws://127.0.0.1:9"})"), std::nullopt,
     VoiceIssue::Connection, false},
    {"media_server_down", FakeReply::json(200, ticketJson("103")),
     QStringLiteral("could not connect"), VoiceIssue::Connection, false},
    {"media_server_refuses_ticket", FakeReply::json(200, ticketJson("103")),
     QStringLiteral("client error: 401 Unauthorized"), VoiceIssue::Denied, false, true},
    {"no_media_library", std::nullopt, std::nullopt, VoiceIssue::Connection, false},
};

class JoinOutcomes : public VoiceFixture, public testing::WithParamInterface<JoinCase> {};

TEST_P(JoinOutcomes, EndInOnePhaseAndIssue)
{
    const JoinCase &row = GetParam();
    // A row without a reply sets no route for the request and makes the media factory fail
    // instead; the join must then end in a Connection issue like an unreachable server.
    if (row.reply)
        backend.on("POST", voicePath("103"), *row.reply);
    else
        media->fails = true;
    room().connectFailure = row.connectFailure;
    room().connectRefused = row.refusedByMediaServer;

    runTask(voice.join(QStringLiteral("103")));

    EXPECT_EQ(voice.phase(), row.connected ? VoicePhase::Connected : VoicePhase::Idle);
    EXPECT_EQ(voice.channelId(), row.connected ? std::optional<QString>("103") : std::nullopt);
    EXPECT_EQ(voice.issue(), row.issue);
    EXPECT_EQ(cues.count(Sound::Join), row.connected ? 1 : 0);
    // An empty list here is no accident of timing: voiceFrames reads up to a typing frame it sends
    // itself, so a voice frame sent during the join would have been read before it. Failed joins
    // are held to this as well.
    EXPECT_TRUE(voiceFrames().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Voice, JoinOutcomes, testing::ValuesIn(kJoins), CaseName());

// What the join request tells the server for each talk mode, and whether the microphone comes on.
struct TalkCase
{
    const char *name;
    bool micOn, deafened, pushToTalk;
    QByteArray body;
    bool microphone;
};

// self_mute is true whenever the microphone will not come on with the join, and not just when the
// user muted it. The deafened and push-to-talk rows both have micOn true and still send self_mute
// true; only the deafened one sends self_deaf true.
const TalkCase kTalks[] = {
    {"talking", true, false, false, R"({"self_deaf":false,"self_mute":false})", true},
    {"muted", false, false, false, R"({"self_deaf":false,"self_mute":true})", false},
    {"deafened", true, true, false, R"({"self_deaf":true,"self_mute":true})", false},
    {"push_to_talk", true, false, true, R"({"self_deaf":false,"self_mute":true})", false},
};

class JoinBodies : public VoiceFixture, public testing::WithParamInterface<TalkCase> {};

TEST_P(JoinBodies, SayTheTalkModeAndNothingAfter)
{
    const TalkCase &row = GetParam();
    // Stored before joinCall, because the request body is made from these flags while the join
    // runs.
    preferences.setVoiceButtons(row.micOn, row.deafened);
    preferences.setPushToTalk(row.pushToTalk);

    joinCall("103");

    const QList<FakeRequest> joins = backend.requestsTo("POST", voicePath("103"));
    ASSERT_EQ(joins.size(), 1);
    // Compared as bytes, so key order and spacing count: the request puts self_deaf first, while
    // the gateway's voice frame puts self_mute first.
    EXPECT_EQ(joins[0].body, row.body);
    EXPECT_EQ(room().calls.contains("microphone on"), row.microphone);
    EXPECT_EQ(voice.microphoneOn(), row.microphone);
    // The request said it all: the gateway hears nothing during or after the join.
    EXPECT_TRUE(voiceFrames().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Voice, JoinBodies, testing::ValuesIn(kTalks), CaseName());

using VoiceJoin = VoiceFixture;

TEST_F(VoiceJoin, ConnectsWithTheTicketAndCuesOnce)
{
    joinCall("103");

    // ticketJson builds the token from the channel id, so "voice:103" shows that the room was
    // given the ticket of this very channel.
    EXPECT_EQ(room().calls.first(), "connect ws://127.0.0.1:9 voice:103");
    EXPECT_EQ(cues.log, QStringList{assetOf(Sound::Join)});
    EXPECT_EQ(voice.remoteAccountsIn("103"), QStringList{});
}

TEST_F(VoiceJoin, OfTheConnectedChannelSendsNothing)
{
    joinCall("103");

    runTask(voice.join(QStringLiteral("103")));

    EXPECT_EQ(backend.requestsTo("POST", voicePath("103")).size(), 1);
    EXPECT_EQ(cues.count(Sound::Join), 1);
    EXPECT_EQ(room().calls.filter("connect").size(), 1);
    EXPECT_TRUE(voiceFrames().isEmpty());
}

TEST_F(VoiceJoin, DuringAJoinReturnsAtOnce)
{
    admit("103");
    admit("202");
    // Keeps the first join inside its connect. It is begun with startJoin because waiting for it
    // with runTask could not end before release() is called.
    room().holdConnect = true;
    voice.startJoin(QStringLiteral("103"));
    ASSERT_TRUE(waitUntil([&] { return room().isHolding(); }));

    // The second join is dropped, not queued: it returns while the first is still held, and no
    // request for 202 is found even after the first has connected. 202 is admitted all the same,
    // so a missing reply cannot be what stopped it.
    runTask(voice.join(QStringLiteral("202")));
    room().release();

    ASSERT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Connected; }));
    EXPECT_EQ(voice.channelId(), "103");
    EXPECT_TRUE(backend.requestsTo("POST", voicePath("202")).isEmpty());
}

TEST_F(VoiceJoin, ToAnotherChannelLeavesWithoutACueAndTellsTheTeam)
{
    joinCall("103");
    nowMs += 10000;

    joinCall("202");

    EXPECT_EQ(voice.channelId(), "202");
    EXPECT_EQ(cues.count(Sound::Leave), 0);
    // Filled by the onLeaveTeam callback that the fixture installs; it names the channel that was
    // left, not the one being joined.
    EXPECT_EQ(leftTeams, QStringList{"103"});
    EXPECT_EQ(room().calls.filter("connect").size(), 2);
    EXPECT_TRUE(room().calls.contains("leave"));
}

TEST_F(VoiceJoin, WaitsForALeaveStillDisconnecting)
{
    joinCall("103");
    // The leave cannot finish until release(), which leaves the old call half closed while the new
    // join is asked for.
    room().holdLeave = true;
    voice.leave();
    ASSERT_TRUE(waitUntil([&] { return room().isHolding(); }));
    admit("202");
    voice.startJoin(QStringLiteral("202"));
    // Gives the started join a turn of the event loop, in which it would send its request if it
    // did not wait for the leave.
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.requestsTo("POST", voicePath("202")).isEmpty());

    room().release();

    ASSERT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Connected; }));
    // The finished leave reset the old call, not the new one.
    EXPECT_EQ(voice.channelId(), "202");
    EXPECT_EQ(voice.remoteAccountsIn("202"), QStringList{});
}

TEST_F(VoiceJoin, AStoredSpeakerIsChosen)
{
    preferences.setSpeaker(QStringLiteral("out-2"));
    room().deviceList = {{"in-1", "Mic", "audioinput"}, {"out-2", "Headset", "audiooutput"}};

    joinCall("103");

    EXPECT_TRUE(room().calls.contains("output out-2"));
    EXPECT_EQ(voice.issue(), std::nullopt);
}

// A speaker is not needed for a call to stand: joinCall still finds the phase Connected, the
// channel is kept and the join cue plays, with the issue set beside them.
TEST_F(VoiceJoin, AStoredSpeakerThatFailsIsADeviceIssueOfALiveCall)
{
    preferences.setSpeaker(QStringLiteral("out-2"));
    room().deviceList = {{"out-2", "Headset", "audiooutput"}};
    room().outputFailure = QStringLiteral("device lost");

    joinCall("103");

    EXPECT_EQ(voice.issue(), VoiceIssue::Device);
    EXPECT_EQ(voice.channelId(), "103");
    EXPECT_EQ(cues.count(Sound::Join), 1);
}

// A microphone that comes on without trouble must not wipe the Device issue that the speaker
// raised in the same join.
TEST_F(VoiceJoin, AStoredSpeakerThatFailsStaysTheIssueWhenTheMicrophoneComesOn)
{
    preferences.setVoiceButtons(true, false);
    preferences.setSpeaker(QStringLiteral("out-2"));
    room().deviceList = {{"out-2", "Headset", "audiooutput"}};
    room().outputFailure = QStringLiteral("device lost");

    joinCall("103");

    EXPECT_TRUE(voice.microphoneOn());
    EXPECT_EQ(voice.issue(), VoiceIssue::Device);
}

TEST_F(VoiceJoin, AMicrophoneThatFailsIsTheIssueItsErrorNames)
{
    preferences.setVoiceButtons(true, false);
    room().microphoneFailure = QStringLiteral("NotAllowedError: Permission denied");

    joinCall("103");

    EXPECT_EQ(voice.issue(), VoiceIssue::MicBlocked);
    EXPECT_FALSE(voice.microphoneOn());
    // The join said "talking"; the microphone that stayed off is the one real change.
    EXPECT_EQ(voiceFrames(), QByteArrayList{R"({"op":"voice","d":{"self_mute":true,"self_deaf":false}})"});
}

// The ticket's can_speak of false keeps the microphone off although the stored flag wants it on.
// The limit belongs to that call alone, so canSpeak() is true again once the call is left.
TEST_F(VoiceJoin, AListenOnlyCallLeavesTheMicrophoneUsableAfter)
{
    preferences.setVoiceButtons(true, false);
    admit("103", false);
    runTask(voice.join(QStringLiteral("103")));
    ASSERT_FALSE(voice.canSpeak());
    EXPECT_FALSE(room().calls.contains("microphone on"));

    runTask(voice.leave(Sound::Leave));

    EXPECT_TRUE(voice.canSpeak());
}

TEST_F(VoiceJoin, LeftWhileTheRequestRunsConnectsNothing)
{
    // The delay keeps the ticket on its way while the leave runs, and waitForRequests makes sure
    // the request was really sent first. When the reply comes, the join must find itself ended and
    // not connect. Leaving is no failure, so no issue is set.
    backend.on("POST", voicePath("103"), FakeReply::json(200, ticketJson("103")).delayed(100ms));
    voice.startJoin(QStringLiteral("103"));
    ASSERT_TRUE(backend.waitForRequests(1));

    runTask(voice.leave(Sound::Leave));

    ASSERT_TRUE(waitUntil([&] { return voice.phase() == VoicePhase::Idle && !voice.channelId(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(room().calls.contains("connect ws://127.0.0.1:9 voice:103"));
    EXPECT_EQ(voice.issue(), std::nullopt);
}

} // namespace

} // namespace tarvolin
