/*
 * Drives a voice engine through whole calls against fake rooms and checks what comes out of it:
 * phases, signals, cues, gateway frames and the teams it says it left. A test sets the stored
 * preferences, joins a channel, then makes the fake room report mutes, people, speech or a drop,
 * and reads the engine's answer. Time is the fixture's nowMs, moved by hand, so minutes of idling
 * pass at once. Spies are set up after the join so that its own signals are not counted. The last
 * tests take the engine down while work is pending and check that nothing follows.
 */
#include "voice/voice_fixture.h"

#include "support/named_cases.h"

#include <QSignalSpy>

namespace tarvolin {

namespace {

using VoiceCall = VoiceFixture;

// Frames are compared byte for byte, so the order of the keys and the absence of spaces matter.
const QByteArray kMuted = R"({"op":"voice","d":{"self_mute":true,"self_deaf":false}})";
const QByteArray kTalking = R"({"op":"voice","d":{"self_mute":false,"self_deaf":false}})";

TEST_F(VoiceCall, TellsTheGatewayEachRealChangeOnce)
{
    preferences.setVoiceButtons(true, false);
    joinCall("103");

    room().muteMicrophone(true);
    room().addRemote(QStringLiteral("2"));   // a change that is no mute
    room().muteMicrophone(false);

    // Three events in the room give two frames: the engine compares with what it last told, so a
    // person joining sends nothing.
    EXPECT_EQ(voiceFrames(), (QByteArrayList{kMuted, kTalking}));
}

TEST_F(VoiceCall, TellsADeafenOnce)
{
    joinCall("103");

    preferences.setVoiceButtons(false, true);
    preferences.setPushToTalk(false);   // a change the engine hears
    room().addRemote(QStringLiteral("2"));

    // Deafening also mutes, and both flags go out in one frame; the two later changes leave them
    // as they are and add none.
    EXPECT_EQ(voiceFrames(), QByteArrayList{R"({"op":"voice","d":{"self_mute":true,"self_deaf":true}})"});
}

TEST_F(VoiceCall, LeavingCuesTellsTheTeamAndEndsTheCall)
{
    joinCall("103");
    nowMs += 10000;

    runTask(voice.leave(Sound::Leave));

    EXPECT_EQ(voice.phase(), VoicePhase::Idle);
    EXPECT_EQ(voice.channelId(), std::nullopt);
    EXPECT_EQ(cues.count(Sound::Leave), 1);
    // A leave that was asked for forgets the channel and reports it in leftTeams, unlike a dropped
    // room, which keeps the channel, and an idle end, which reports nothing.
    EXPECT_EQ(leftTeams, QStringList{"103"});
    EXPECT_EQ(voice.remoteAccountsIn("103"), std::nullopt);
}

// remoteAccountsIn names the people only for the very room connected to.
TEST_F(VoiceCall, NamesThePeopleOfTheConnectedRoomOnly)
{
    joinCall("103");
    room().addRemote(QStringLiteral("3"));
    room().addRemote(QStringLiteral("2"));

    EXPECT_EQ(voice.remoteAccountsIn("103"), (QStringList{"3", "2"}));
    EXPECT_EQ(voice.remoteAccountsIn("202"), std::nullopt);
    room().setState(RoomState::Reconnecting);
    EXPECT_EQ(voice.phase(), VoicePhase::Reconnecting);
    // No value, rather than an empty list, says that the people are unknown while the room
    // reconnects.
    EXPECT_EQ(voice.remoteAccountsIn("103"), std::nullopt);
}

TEST_F(VoiceCall, ARoomThatDropsCuesOnceAndKeepsTheChannel)
{
    joinCall("103");
    QSignalSpy changes(&voice, &VoiceEngine::phaseChanged);

    room().drop();

    EXPECT_EQ(voice.phase(), VoicePhase::Idle);
    // The channel stays known after a drop, although the phase is Idle; Idle alone does not mean
    // that no channel is set.
    EXPECT_EQ(voice.channelId(), "103");
    EXPECT_EQ(cues.count(Sound::Disconnect), 1);
    EXPECT_EQ(voice.issue(), std::nullopt);
    // Only a lower bound: how many steps the engine takes to Idle is left open.
    EXPECT_GE(changes.size(), 1);
}

// Room cues play only to a connected user who is not deafened.
struct CueCase
{
    const char *name;
    bool deafened;
    qsizetype cues;
};

// The number is expected of each of the three cues: one when hearing, none when deafened.
const CueCase kCues[] = {{"hearing", false, 1}, {"deafened", true, 0}};

class RoomCues : public VoiceFixture, public testing::WithParamInterface<CueCase> {};

TEST_P(RoomCues, FollowTheDeafenedFlag)
{
    // Set before the join, so that the flag already holds when the first person arrives.
    preferences.setVoiceButtons(false, GetParam().deafened);
    joinCall("103");

    // Apart enough that the cues' own spacing lets each play.
    nowMs += 5000;
    room().addRemote(QStringLiteral("2"));
    nowMs += 5000;
    room().publishRemote(QStringLiteral("2"),
                         {.sid = "s", .kind = TrackKind::Video, .source = TrackSource::ScreenShare});
    nowMs += 5000;
    room().removeRemote(QStringLiteral("2"));

    EXPECT_EQ(cues.count(Sound::UserJoin), GetParam().cues);
    EXPECT_EQ(cues.count(Sound::StreamStart), GetParam().cues);
    EXPECT_EQ(cues.count(Sound::UserLeave), GetParam().cues);
}

INSTANTIATE_TEST_SUITE_P(Voice, RoomCues, testing::ValuesIn(kCues), CaseName());

TEST_F(VoiceCall, ARemoteVoiceIsHeardAtItsStoredVolumeUnlessDeafened)
{
    preferences.setVolume(QStringLiteral("2"), 0.5);
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    room().addRemote(QStringLiteral("3"));

    room().publishRemote(QStringLiteral("2"), {.sid = "a2", .kind = TrackKind::Audio,
                                               .source = TrackSource::Microphone, .hasTrack = true});
    room().publishRemote(QStringLiteral("3"), {.sid = "s3", .kind = TrackKind::Audio,
                                               .source = TrackSource::ScreenShareAudio,
                                               .hasTrack = true});

    // The stored volume is applied as the track is published, with no further step by the user.
    EXPECT_TRUE(room().calls.contains("volume a2 0.5"));
    EXPECT_FALSE(room().calls.contains("subscribe a2 off"));
    // A screen share's sound waits until the share is watched.
    ASSERT_TRUE(waitUntil([&] { return room().calls.contains("subscribe s3 off"); }));
}

TEST_F(VoiceCall, SpeakingIsToldByWhoChanged)
{
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    QSignalSpy speaking(&voice, &VoiceEngine::speakingChanged);

    room().setSpeaking({QStringLiteral("2")});
    room().setSpeaking({QStringLiteral("2"), QStringLiteral("1")});

    ASSERT_EQ(speaking.size(), 2);
    EXPECT_EQ(speaking[0][0].value<QSet<QString>>(), QSet<QString>{"2"});
    // The signal carries the difference, not the whole set: going from {2} to {2, 1} tells only 1,
    // while speaking() returns both.
    EXPECT_EQ(speaking[1][0].value<QSet<QString>>(), QSet<QString>{"1"});
    EXPECT_EQ(voice.speaking(), (QSet<QString>{"1", "2"}));
}

TEST_F(VoiceCall, AloneAndAwayCountsDownThenLeaves)
{
    joinCall("103");
    advanceTo(239s);
    EXPECT_EQ(voice.awayIn(), std::nullopt);
    QSignalSpy phases(&voice, &VoiceEngine::phaseChanged);
    QSignalSpy seconds(&voice, &Voice::awayChanged);

    advanceTo(240s);
    // The countdown opens after 240 s of idling and ends at 300 s. The number shown is the whole
    // seconds left plus one: 60 left gives 61, 59.5 gives 60 and 1 gives 2.
    EXPECT_EQ(voice.awayIn(), 61s);
    advanceTo(240500ms);
    EXPECT_EQ(voice.awayIn(), 60s);
    advanceTo(299s);
    EXPECT_EQ(voice.awayIn(), 2s);
    // The countdown's start changes the panel's shape; its seconds are their own signal.
    EXPECT_EQ(phases.size(), 1);
    EXPECT_EQ(seconds.size(), 3);

    // Set directly, as the leave it sets off runs on through events and is waited for by its
    // issue.
    nowMs = 300000;
    ASSERT_TRUE(waitUntil([&] { return voice.issue() == VoiceIssue::Afk; }));
    EXPECT_EQ(voice.phase(), VoicePhase::Idle);
    EXPECT_EQ(voice.channelId(), std::nullopt);
    EXPECT_EQ(cues.count(Sound::Disconnect), 1);
    EXPECT_EQ(cues.count(Sound::Leave), 0);
    EXPECT_TRUE(leftTeams.isEmpty());
}

TEST_F(VoiceCall, SomeoneElseInTheRoomKeepsTheCountdownAway)
{
    joinCall("103");
    advanceTo(250s);
    ASSERT_TRUE(voice.awayIn());

    room().addRemote(QStringLiteral("2"));
    advanceTo(400s);
    EXPECT_EQ(voice.awayIn(), std::nullopt);
    room().removeRemote(QStringLiteral("2"));
    // Counted from the tick at 400 s this is 200 s of idling, short of the 240 that open the
    // countdown. Counted from the join, the call would have ended long ago.
    advanceTo(600s);

    // The last tick with company counts as activity.
    EXPECT_EQ(voice.awayIn(), std::nullopt);
    EXPECT_EQ(voice.phase(), VoicePhase::Connected);
}

TEST_F(VoiceCall, SpeakingOrActivityPutsTheCountdownOff)
{
    joinCall("103");
    advanceTo(250s);
    ASSERT_TRUE(voice.awayIn());

    room().setSpeaking({QStringLiteral("1")});
    EXPECT_EQ(voice.awayIn(), std::nullopt);
    room().setSpeaking({});
    // The speech at 250 s restarted the count, so 250 s have passed: enough for the countdown, not
    // enough for the leave at 300.
    advanceTo(500s);
    ASSERT_TRUE(voice.awayIn());

    voice.active();
    // Activity takes the countdown away at once, without waiting for the next tick.
    EXPECT_EQ(voice.awayIn(), std::nullopt);
}

TEST_F(VoiceCall, DisposalLeavesNothingRunning)
{
    preferences.setVoiceButtons(true, false);
    joinCall("103");
    // Taken before the disposal, so that the test can still make this room drop afterwards.
    FakeRoom *made = &room();
    QSignalSpy changes(&voice, &VoiceEngine::phaseChanged);

    voice.dispose();
    made->drop();
    // Far beyond the 300 s limit: a timer left running would now end the call and play its cue.
    nowMs = 900000;
    QCoreApplication::processEvents();

    EXPECT_TRUE(made->isDisposed());
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(cues.count(Sound::Disconnect), 0);
    EXPECT_EQ(cues.count(Sound::Leave), 0);
    EXPECT_TRUE(leftTeams.isEmpty());
    EXPECT_TRUE(voiceFrames().isEmpty());
}

TEST_F(VoiceCall, DisposalDuringAJoinEndsItQuietly)
{
    admit("103");
    room().holdConnect = true;
    voice.startJoin(QStringLiteral("103"));
    ASSERT_TRUE(waitUntil([&] { return room().isHolding(); }));
    QSignalSpy changes(&voice, &VoiceEngine::phaseChanged);

    voice.dispose();

    // Either outcome will do: the held connect was given up, or the room was disposed with it.
    EXPECT_TRUE(waitUntil([&] { return !room().isHolding(); }) || room().isDisposed());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(cues.count(Sound::Join), 0);
}

// An engine destroyed while its call and its microphone wait: the held leave and the health
// check resume afterwards and find nothing of it to touch.
TEST_F(VoiceCall, AnEngineDestroyedWhileItsPartsWaitLeavesThemNothingToTouch)
{
    preferences.setVoiceButtons(true, false);
    // A factory of its own, held by the test too, so that it can still be asked for its room once
    // the engine is gone.
    const auto ownMedia = std::make_shared<FakeRoomFactory>();
    auto engine = std::make_unique<Voice>(
        api, gateway, preferences, sounds, ownMedia,
        VoiceTiming{.clock = [this] { return nowMs; },
                    .wait = [this](std::chrono::milliseconds delay) {
                        // Each delay is noted before the wait begins, so the size of waits tells
                        // how often the health check came round.
                        waits << delay;
                        return passGate(m_clockGate);
                    }});
    admit("104");
    runTask(engine->join(QStringLiteral("104")));
    ASSERT_EQ(engine->phase(), VoicePhase::Connected);
    ASSERT_TRUE(engine->microphoneOn());
    ASSERT_TRUE(waitUntil([&] { return waits.size() == 1; }));   // the health check waits
    ownMedia->room()->holdLeave = true;
    // Not awaited, since the held room would keep it from ending; the phase has already changed
    // when the call returns.
    engine->leave();
    ASSERT_EQ(engine->phase(), VoicePhase::Leaving);

    // The engine has to go before the clock steps, so that the waiting parts resume with it
    // already destroyed.
    engine.reset();
    stepClock();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(waits.size(), 1);   // the check ended instead of reading again
    // The leave still held must not keep the room alive.
    EXPECT_EQ(ownMedia->room(), nullptr);
}

} // namespace

} // namespace tarvolin
