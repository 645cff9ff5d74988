/*
 * Exercises the microphone through the engine: the buttons and talk key in and out of a call,
 * device choice, failures, the check for a silent microphone and the report. A test sets
 * preferences and the fake room's or host's answers, acts, then compares the engine's state with
 * the stored flags and the calls the room noted. Changes that overlap are staged by holding the
 * room's microphone switch. The waits of the silence check pass through the fixture's clock gate,
 * so a test ends each by hand and no real time has to pass.
 */
#include "voice/voice_fixture.h"

#include "support/log_capture.h"
#include "support/named_cases.h"

#include <QLoggingCategory>
#include <QSignalSpy>

namespace tarvolin {

namespace {

using VoiceMicrophone = VoiceFixture;

const QByteArray kTalkingFrame = R"({"op":"voice","d":{"self_mute":false,"self_deaf":false}})";

enum class Act { Microphone, Deafen };

// The idle buttons change only the stored flags and play their cue.
struct IdleCase
{
    const char *name;
    bool micOn, deafened;
    Act act;
    bool micOnAfter, deafenedAfter;
    Sound cue;
};

// The two flags are tied together. Unmuting also clears deafened, and deafening clears micOn;
// undeafening does not bring it back. Starting from true/false, deafen gives false/true and
// undeafen then gives false/false, so the user stays muted.
const IdleCase kIdle[] = {
    {"unmute", false, false, Act::Microphone, true, false, Sound::Unmute},
    {"unmute_undeafens", false, true, Act::Microphone, true, false, Sound::Unmute},
    {"mute", true, false, Act::Microphone, false, false, Sound::Mute},
    {"deafen_mutes", true, false, Act::Deafen, false, true, Sound::Deafen},
    {"undeafen_keeps_muted", false, true, Act::Deafen, false, false, Sound::Undeafen},
};

class IdleButtons : public VoiceFixture, public testing::WithParamInterface<IdleCase> {};

TEST_P(IdleButtons, ChangeTheStoredFlags)
{
    const IdleCase &row = GetParam();
    preferences.setVoiceButtons(row.micOn, row.deafened);

    runTask(row.act == Act::Microphone ? voice.toggleMicrophone() : voice.toggleDeafen());

    EXPECT_EQ(preferences.micOn(), row.micOnAfter);
    EXPECT_EQ(preferences.deafened(), row.deafenedAfter);
    // With no track outside a call, microphoneOn() follows the stored flag.
    EXPECT_EQ(voice.microphoneOn(), row.micOnAfter);
    EXPECT_EQ(cues.log, QStringList{assetOf(row.cue)});
    EXPECT_TRUE(room().calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Voice, IdleButtons, testing::ValuesIn(kIdle), CaseName());

// In a call the buttons act on the track; the cue plays once the track really changed.
struct CallCase
{
    const char *name;
    bool micOn, deafened;   // as the call starts
    Act act;
    // microphoneAfter is the engine's track and micOnAfter the stored wish. They agree in these
    // rows, but come apart when a switch fails or push-to-talk is on, as later tests show.
    bool microphoneAfter, deafenedAfter, micOnAfter;
    Sound cue;
};

const CallCase kCall[] = {
    {"mute", true, false, Act::Microphone, false, false, false, Sound::Mute},
    {"unmute", false, false, Act::Microphone, true, false, true, Sound::Unmute},
    {"unmute_undeafens", false, true, Act::Microphone, true, false, true, Sound::Unmute},
    {"deafen_turns_the_microphone_off", true, false, Act::Deafen, false, true, false, Sound::Deafen},
    {"undeafen_leaves_it_off", false, true, Act::Deafen, false, false, false, Sound::Undeafen},
};

class CallButtons : public VoiceFixture, public testing::WithParamInterface<CallCase> {};

TEST_P(CallButtons, ActOnTheTrack)
{
    const CallCase &row = GetParam();
    preferences.setVoiceButtons(row.micOn, row.deafened);
    joinCall("103");
    // Drops the join cue, so that the log compared below holds the button's cue alone.
    cues.log.clear();

    runTask(row.act == Act::Microphone ? voice.toggleMicrophone() : voice.toggleDeafen());

    EXPECT_EQ(voice.microphoneOn(), row.microphoneAfter);
    EXPECT_EQ(preferences.deafened(), row.deafenedAfter);
    EXPECT_EQ(preferences.micOn(), row.micOnAfter);
    EXPECT_EQ(cues.log, QStringList{assetOf(row.cue)});
    EXPECT_FALSE(voice.busy());
}

INSTANTIATE_TEST_SUITE_P(Voice, CallButtons, testing::ValuesIn(kCall), CaseName());

TEST_F(VoiceMicrophone, DeafeningSilencesEveryRemoteVoiceAndUndeafeningBringsThemBack)
{
    joinCall("103");
    room().addRemote(QStringLiteral("2"));
    room().publishRemote("2", {.sid = "a2", .kind = TrackKind::Audio,
                               .source = TrackSource::Microphone, .hasTrack = true});
    room().publishRemote("2", {.sid = "v2", .kind = TrackKind::Video,
                               .source = TrackSource::Camera, .hasTrack = true});

    runTask(voice.toggleDeafen());
    runTask(voice.toggleDeafen());

    // Only the audio track a2 is switched off and on again; the camera track v2 of the same person
    // stays subscribed, since deafening concerns sound.
    EXPECT_EQ(room().calls.filter("subscribe"), (QStringList{"subscribe a2 off", "subscribe a2 on"}));
}

// The stored flag records what the user asked for and the engine what was reached, so after a
// refusal micOn is true while the microphone is off. No unmute cue plays, because the track never
// came on. The host's consent answer is kept beside the error to help explain it.
TEST_F(VoiceMicrophone, AFailedSwitchNamesItsIssueAndKeepsTheAskedFlag)
{
    joinCall("103");
    room().microphoneFailure = QStringLiteral("NotAllowedError: Permission denied");
    host.consentAnswer = QStringLiteral("denied");

    runTask(voice.toggleMicrophone());

    EXPECT_FALSE(voice.microphoneOn());
    EXPECT_TRUE(preferences.micOn());
    EXPECT_EQ(voice.issue(), VoiceIssue::MicBlocked);
    EXPECT_EQ(voice.captureError(), "MediaError micBlocked");
    EXPECT_EQ(voice.consent(), "denied");
    EXPECT_EQ(cues.count(Sound::Unmute), 0);
}

// With push-to-talk on the mute key does nothing; the mode key goes back to voice activity and
// turns the microphone on only when it is wanted and the user hears.
struct ModeCase
{
    const char *name;
    bool micOn, deafened;
    bool microphoneAfter;
};

const ModeCase kModes[] = {
    {"wanted", true, false, true},
    {"not_wanted", false, false, false},
    {"deafened", true, true, false},
};

class TalkModeKeys : public VoiceFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(TalkModeKeys, FollowTheWantedFlag)
{
    const ModeCase &row = GetParam();
    preferences.setPushToTalk(true);
    preferences.setVoiceButtons(row.micOn, row.deafened);
    joinCall("103");
    // Set up before the press, as a spy sees only signals emitted after it is made.
    QSignalSpy switched(&voice, &VoiceEngine::modeSwitched);

    voice.pressVoiceKey(VoiceKey::Mute);
    QCoreApplication::processEvents();
    EXPECT_FALSE(voice.microphoneOn());
    // Checks the room's calls as well as the state: a microphone switched on and straight off
    // again would pass the line above but not this one.
    EXPECT_TRUE(room().calls.filter("microphone").isEmpty());

    voice.pressVoiceKey(VoiceKey::Mode);

    // The microphone is read right after this signal without further waiting, so modeSwitched has
    // to come once the switch is complete.
    ASSERT_TRUE(waitUntil([&] { return switched.size() == 1; }));
    EXPECT_FALSE(preferences.pushToTalk());
    EXPECT_EQ(switched[0][0].toBool(), false);
    EXPECT_EQ(voice.microphoneOn(), row.microphoneAfter);
    EXPECT_EQ(cues.count(Sound::Unmute), row.microphoneAfter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Voice, TalkModeKeys, testing::ValuesIn(kModes), CaseName());

TEST_F(VoiceMicrophone, SwitchingToPushToTalkTurnsTheMicrophoneOff)
{
    preferences.setVoiceButtons(true, false);
    joinCall("103");
    ASSERT_TRUE(voice.microphoneOn());

    runTask(voice.switchTalkMode());

    EXPECT_FALSE(voice.microphoneOn());
    EXPECT_TRUE(preferences.pushToTalk());
    EXPECT_TRUE(preferences.micOn());   // push-to-talk keeps the wanted flag
    EXPECT_EQ(cues.count(Sound::Mute), 1);
}

TEST_F(VoiceMicrophone, TheTalkKeyHeldSendsWhileItIsDown)
{
    // The talk key's cues form a sound group of their own, which is turned on here because the
    // waits below count them.
    preferences.setSounds(SoundGroup::TalkKey, true);
    preferences.setPushToTalk(true);
    joinCall("103");

    voice.holdTalkKey(true);
    // Waits for both the microphone and its cue before the release; an earlier release would be
    // the case of the next test, where no cue plays.
    ASSERT_TRUE(waitUntil([&] { return voice.microphoneOn() && cues.count(Sound::PttOn) == 1; }));
    voice.holdTalkKey(false);
    ASSERT_TRUE(waitUntil([&] { return !voice.microphoneOn() && cues.count(Sound::PttOff) == 1; }));
    EXPECT_TRUE(voiceFrames().contains(kTalkingFrame));
}

TEST_F(VoiceMicrophone, ATalkKeyReleasedBeforeTheMicrophoneIsOnEndsWithItOff)
{
    preferences.setSounds(SoundGroup::TalkKey, true);
    preferences.setPushToTalk(true);
    joinCall("103");
    room().holdMicrophone = true;

    voice.holdTalkKey(true);
    ASSERT_TRUE(waitUntil([&] { return room().isHolding(); }));
    voice.holdTalkKey(false);
    // Lowered before release(), so that the switch-off that follows is not held as well. The
    // switch-on runs to its end first, then the engine sees that the key is up and turns the
    // microphone off, which makes two calls.
    room().holdMicrophone = false;
    room().release();

    ASSERT_TRUE(waitUntil([&] { return room().calls.filter("microphone").size() == 2 && !voice.busy(); }));
    EXPECT_EQ(room().calls.filter("microphone"), (QStringList{"microphone on", "microphone off"}));
    EXPECT_FALSE(voice.microphoneOn());
    EXPECT_EQ(cues.count(Sound::PttOn), 0);
}

// Whatever comes while the microphone is turning on, it ends in the state now wanted.
struct LateCase
{
    const char *name;
    Act act;   // Deafen: deafen; Microphone: switch to push-to-talk
};

const LateCase kLate[] = {
    {"deafen", Act::Deafen},
    {"push_to_talk", Act::Microphone},
};

class LateChanges : public VoiceFixture, public testing::WithParamInterface<LateCase> {};

TEST_P(LateChanges, DuringASwitchOnLeaveTheMicrophoneOff)
{
    joinCall("103");
    room().holdMicrophone = true;
    // The stored flag starts off, so this press turns the microphone on and stays stuck in the
    // held switch. The second press then arrives while the engine is busy.
    voice.pressVoiceKey(VoiceKey::Mute);
    ASSERT_TRUE(waitUntil([&] { return room().isHolding(); }));

    voice.pressVoiceKey(GetParam().act == Act::Deafen ? VoiceKey::Deafen : VoiceKey::Mode);
    QCoreApplication::processEvents();
    room().holdMicrophone = false;
    room().release();

    // Two calls, on and then off, show that the late change was applied after the held switch and
    // was not lost.
    ASSERT_TRUE(waitUntil([&] { return room().calls.filter("microphone").size() == 2 && !voice.busy(); }));
    EXPECT_FALSE(voice.microphoneOn());
    // The gateway is told last that the user is muted.
    const QByteArrayList frames = voiceFrames();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_TRUE(frames.last().contains(R"("self_mute":true)")) << frames.join('\n').constData();
}

INSTANTIATE_TEST_SUITE_P(Voice, LateChanges, testing::ValuesIn(kLate), CaseName());

TEST_F(VoiceMicrophone, AChosenMicrophoneThatFailsGivesWayToTheSystemOne)
{
    // Opens the voice category's debug messages so that the capture sees the fallback line. Filter
    // rules hold for the whole process, which is why they are cleared again right after the
    // toggle.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvolin.voice.debug=true"));
    const LogCapture log;
    preferences.setMicrophone(QStringLiteral("usb"));
    joinCall("103");
    room().microphoneFailure = QStringLiteral("NotFoundError: Requested device not found");
    // Limits the failure to the "usb" device. The first capture names it and fails, the second
    // names no device and works.
    room().failingDevice = QStringLiteral("usb");

    runTask(voice.toggleMicrophone());
    QLoggingCategory::setFilterRules(QString());

    EXPECT_TRUE(voice.microphoneOn());
    // The choice that failed is forgotten, so later captures start from the system microphone. As
    // the fallback worked, no issue is left for the user.
    EXPECT_EQ(preferences.microphone(), std::nullopt);
    EXPECT_EQ(voice.issue(), std::nullopt);
    ASSERT_EQ(room().captures.size(), 2);
    EXPECT_EQ(room().captures[0].deviceId, "usb");
    EXPECT_EQ(room().captures[1].deviceId, std::nullopt);
    EXPECT_EQ(log.lines().filter("microphone").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.lines().filter("microphone").value(0),
              "tarvolin.voice: microphone usb: NotFoundError: Requested device not found; trying the system one");
}

// The system microphone is the input whose label is the host's default, else one that contains
// it or is contained in it; a device without a label matches nothing.
struct SystemMicCase
{
    const char *name;
    std::optional<QString> answer;
    QList<MediaDevice> devices;
    std::optional<QString> chosen;
};

// "headset" and "speakers" carry the same label, so the kind has to be looked at too: an output
// must not be chosen as a microphone.
const QList<MediaDevice> kInputs{
    {"monitor", "Monitor of Speakers", "audioinput"},
    {"headset", "Headset Microphone", "audioinput"},
    {"speakers", "Headset Microphone", "audiooutput"},
};

// "Headset Microphone (USB)" matches no label exactly but contains "Headset Microphone", which
// gives "headset". In the unlabelled row the blank device comes first, and as an empty string is
// contained in every string, a containment test without a guard would pick it.
const SystemMicCase kSystemMics[] = {
    {"same_label", "Headset Microphone", kInputs, "headset"},
    {"contains_the_answer", "Headset", kInputs, "headset"},
    {"contained_in_the_answer", "Headset Microphone (USB)", kInputs, "headset"},
    {"unlabelled_matches_nothing", "Headset Microphone (USB)",
     {{"blank", "", "audioinput"}, {"headset", "Headset", "audioinput"}}, "headset"},
    {"only_unlabelled", "Headset", {{"blank", "", "audioinput"}}, std::nullopt},
    {"no_match", "Webcam", kInputs, std::nullopt},
    {"no_answer", std::nullopt, kInputs, std::nullopt},
};

class SystemMicrophone : public VoiceFixture, public testing::WithParamInterface<SystemMicCase> {};

TEST_P(SystemMicrophone, IsTheDeviceLabelledAsTheHostSays)
{
    const SystemMicCase &row = GetParam();
    host.input = row.answer;
    room().deviceList = row.devices;
    joinCall("103");

    runTask(voice.toggleMicrophone());

    ASSERT_FALSE(room().captures.isEmpty());
    // An empty id is the answer when nothing matched: the capture is opened without naming a
    // device, and the engine reports the same.
    EXPECT_EQ(room().captures.last().deviceId, row.chosen);
    EXPECT_EQ(voice.capture().deviceId, row.chosen);
}

INSTANTIATE_TEST_SUITE_P(Voice, SystemMicrophone, testing::ValuesIn(kSystemMics), CaseName());

// The host's answers only help: when both calls fail, the microphone is still tried, without a
// device id although devices are listed, and consent stays unknown. The issue comes from the
// room's failure text alone.
TEST_F(VoiceMicrophone, AHostThatDoesNotAnswerLeavesTheSystemMicrophoneAndConsent)
{
    host.failing = {"defaultInput", "consent"};
    room().deviceList = kInputs;
    joinCall("103");
    room().microphoneFailure = QStringLiteral("Could not start audio source (0x8889000A)");

    runTask(voice.toggleMicrophone());

    EXPECT_EQ(room().captures.last().deviceId, std::nullopt);
    EXPECT_EQ(voice.issue(), VoiceIssue::MicBusy);
    // The hex code in the failure text is kept behind the issue's name, and the rest of the
    // message is dropped. A text without such a code gives the name alone, as in "MediaError
    // micBlocked".
    EXPECT_EQ(voice.captureError(), "MediaError micBusy 0x8889000A");
    EXPECT_EQ(voice.consent(), std::nullopt);
}

TEST_F(VoiceMicrophone, ASilentMicrophoneIsToldAfterTwoReadingsAndClearedWhenItHears)
{
    joinCall("103");
    // Zero is a true reading of silence. An unset value would mean that there are no statistics,
    // which ends the check instead.
    room().heard = 0.0;
    host.consentAnswer = QStringLiteral("allowed");

    runTask(voice.toggleMicrophone());
    ASSERT_TRUE(stepClockAt(1));
    ASSERT_TRUE(waitUntil([&] { return room().statsReads == 1; }));
    EXPECT_EQ(voice.heardSamples(), 0.0);
    // One silent reading is not enough to tell the user; the flag comes with the second.
    EXPECT_FALSE(voice.micSilent());
    ASSERT_TRUE(stepClockAt(2));
    ASSERT_TRUE(waitUntil([&] { return voice.micSilent(); }));
    EXPECT_EQ(room().statsReads, 2);
    EXPECT_EQ(voice.consent(), "allowed");

    ASSERT_TRUE(stepClockAt(3));   // still nothing
    // The fourth wait is asked for only after the third reading has been dealt with. Waiting for
    // it makes sure that the new value of heard belongs to the fourth reading.
    ASSERT_TRUE(waitUntil([&] { return waits.size() == 4; }));
    EXPECT_TRUE(voice.micSilent());
    room().heard = 0.25;
    stepClock();

    ASSERT_TRUE(waitUntil([&] { return !voice.micSilent(); }));
    EXPECT_EQ(voice.heardSamples(), 0.25);
    // The first reading comes after 1500 ms and the second 3500 ms later, so silence is told 5000
    // ms after the microphone came on. From then on it is read every 2000 ms until something is
    // heard.
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{1500ms, 3500ms, 2000ms, 2000ms}));
}

// The check ends quietly on samples heard or no statistics, and a muted track ends it.
struct HealthCase
{
    const char *name;
    std::optional<double> heard;
    std::optional<QString> statsFailure;
    int reads;
};

const HealthCase kHealth[] = {
    {"hears_samples", 1.5, std::nullopt, 1},
    {"no_statistics", std::nullopt, std::nullopt, 1},
    {"statistics_fail", 0.0, QStringLiteral("stats failed"), 1},
};

class HealthChecks : public VoiceFixture, public testing::WithParamInterface<HealthCase> {};

TEST_P(HealthChecks, EndAfterTheFirstTellingReading)
{
    const HealthCase &row = GetParam();
    joinCall("103");
    room().heard = row.heard;
    room().statsFailure = row.statsFailure;

    runTask(voice.toggleMicrophone());
    ASSERT_TRUE(stepClockAt(1));
    ASSERT_TRUE(waitUntil([&] { return room().statsReads == row.reads; }));
    QCoreApplication::processEvents();

    // A single wait means that the check did not ask for another reading.
    EXPECT_EQ(waits.size(), 1);
    EXPECT_FALSE(voice.micSilent());
    // In the failing row the room holds 0.0, but reading it fails, so the engine knows no value at
    // all and must not take the zero for silence.
    EXPECT_EQ(voice.heardSamples(), row.statsFailure ? std::nullopt : row.heard);
}

INSTANTIATE_TEST_SUITE_P(Voice, HealthChecks, testing::ValuesIn(kHealth), CaseName());

TEST_F(VoiceMicrophone, MutingEndsASilentCheck)
{
    joinCall("103");
    room().heard = 0.0;
    runTask(voice.toggleMicrophone());
    ASSERT_TRUE(stepClockAt(1));
    ASSERT_TRUE(stepClockAt(2));
    ASSERT_TRUE(waitUntil([&] { return voice.micSilent(); }));

    runTask(voice.toggleMicrophone());
    EXPECT_FALSE(voice.micSilent());
    // The check was already waiting for its third reading when the track was muted. Ending that
    // wait lets it wake up, and it must stop there without reading: statsReads stays at 2.
    ASSERT_TRUE(stepClockAt(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(room().statsReads, 2);
}

TEST_F(VoiceMicrophone, AMicrophoneTakenAwayInACallIsTheDeviceIssue)
{
    preferences.setMicrophone(QStringLiteral("usb"));
    room().deviceList = {{"usb", "USB Microphone", "audioinput"}, {"in-1", "Mic", "audioinput"}};
    joinCall("103");
    runTask(voice.toggleMicrophone());
    ASSERT_TRUE(voice.microphoneOn());

    // Another device coming changes nothing; the one in use going is told.
    room().deviceList.append({"hdmi", "HDMI", "audiooutput"});
    Q_EMIT room().devicesChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(voice.issue(), std::nullopt);
    // Takes out "usb", the first entry and the one in use. "in-1" is still listed, so it is the
    // loss of the chosen device that counts and not the lack of any microphone.
    room().deviceList.removeFirst();
    Q_EMIT room().devicesChanged();
    EXPECT_TRUE(waitUntil([&] { return voice.issue() == VoiceIssue::Device; }));
}

TEST_F(VoiceMicrophone, ADeviceSwitchInACallStoresTheChoiceAndTellsAFailure)
{
    joinCall("103");
    const MediaDevice usb{"usb", "USB Microphone", "audioinput"};
    room().inputFailure = QStringLiteral("device went away");

    runTask(voice.switchDevice(AudioDirection::Input, usb));

    EXPECT_EQ(voice.issue(), VoiceIssue::Device);
    // The choice is stored even though the room could not switch to it, unlike a chosen device
    // that fails when the microphone is turned on, which is forgotten.
    EXPECT_EQ(preferences.microphone(), "usb");
    EXPECT_FALSE(voice.busy());
    room().inputFailure.reset();
    runTask(voice.switchDevice(AudioDirection::Output, {"hdmi", "HDMI", "audiooutput"}));
    // The next switch that works clears the issue of the failed one, even though it concerns the
    // other direction.
    EXPECT_EQ(voice.issue(), std::nullopt);
    EXPECT_EQ(preferences.speaker(), "hdmi");
    // The filter "put " catches both "input usb" and "output hdmi", so one list shows the order of
    // the two switches.
    EXPECT_EQ(room().calls.filter("put "), (QStringList{"input usb", "output hdmi"}));
}

TEST_F(VoiceMicrophone, ADeviceChosenOutsideACallIsOnlyStored)
{
    runTask(voice.switchDevice(AudioDirection::Output, {"hdmi", "HDMI", "audiooutput"}));

    EXPECT_EQ(preferences.speaker(), "hdmi");
    EXPECT_TRUE(room().calls.isEmpty());
}

TEST_F(VoiceMicrophone, ARestartThatFailsNamesTheIssue)
{
    joinCall("103");
    runTask(voice.toggleMicrophone());
    // Set after the toggle and apart from microphoneFailure, so the microphone comes on first and
    // only the restart fails.
    room().restartFailure = QStringLiteral("NotReadableError: Could not start audio source");

    runTask(voice.restartMicrophone());

    EXPECT_EQ(voice.issue(), VoiceIssue::MicBusy);
    EXPECT_EQ(voice.captureError(), "MediaError micBusy");
    EXPECT_FALSE(voice.busy());
}

TEST_F(VoiceMicrophone, TheReportTellsTheSelectionAndTheLastReadings)
{
    host.reportAnswer = QStringLiteral("Default=Headset");

    // The host's text comes first and the engine adds its own lines. Without a call there is no
    // reading and no failure yet, hence "unknown" and "none reported", and without a stored device
    // the selection is "system".
    EXPECT_EQ(runTask(voice.micReport()),
              "Default=Headset\nSelection=system\nLast WebRTC totalSamplesDuration=unknown"
              "\nLast capture error=none reported\necho=true gain=true noise=smart");
    // The space at the end is where the device id goes: nothing for the system microphone, "usb"
    // once one is chosen.
    EXPECT_EQ(host.calls, QStringList{"report "});

    preferences.setMicrophone(QStringLiteral("usb"));
    EXPECT_TRUE(runTask(voice.micReport()).contains("\nSelection=explicit\n"));
    EXPECT_EQ(host.calls.last(), "report usb");
}

// Three ways to have no report: the host has no answer set, its call fails, or there is no host at
// all. Each must throw a MediaError, so a caller needs to handle only one kind of failure.
TEST_F(VoiceMicrophone, AReportWithoutAnAnswerFails)
{
    EXPECT_THROW(runTask(voice.micReport()), MediaError);
    host.failing = {"report"};
    EXPECT_THROW(runTask(voice.micReport()), MediaError);
    voice.microphone().host = nullptr;
    EXPECT_THROW(runTask(voice.micReport()), MediaError);
}

} // namespace

} // namespace tarvolin
