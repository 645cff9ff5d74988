// The microphone check over scripted rooms: its own track beside the call's, its level, the
// fallback from a failing stored microphone, the issue of a failed start, and its loop-back,
// which never outlives the check.
#include "voice/voice_fixture.h"

#include "voice/loopback.h"
#include "voice/mic_check.h"

#include "support/log_capture.h"
#include "support/named_cases.h"

#include <QLoggingCategory>

namespace tarvolin {

namespace {

// Hands the check its loop-back tickets without a server. As open is a coroutine, a set failure
// reaches the caller when it awaits the task, in the way a refused request would.
class FakeRelay : public LoopbackRelay
{
public:
    QCoro::Task<LoopbackTickets> open() override
    {
        // Counted before the failure is looked at, so a refused call counts too and zero means
        // that open was never reached.
        ++opened;
        if (failure)
            throw MediaError(failure->toStdString());
        // The two tokens differ so that the tests can tell the rooms apart: each fake room reports
        // its token as its name.
        co_return LoopbackTickets{QStringLiteral("ws://127.0.0.1:9"),
                                  QStringLiteral("check:send"), QStringLiteral("check:receive")};
    }
    std::optional<QString> failure;
    int opened = 0;
};

class MicCheckTest : public VoiceFixture
{
protected:
    // The body runs once the members are built, so check already exists when the relay is set. The
    // check therefore has to look the relay up when it starts, not when it is made.
    MicCheckTest() { voice.microphone().loopbackRelay = &relay; }

    // Starts the check and waits until it runs with its loop-back.
    void startPlaying()
    {
        check.start();
        ASSERT_TRUE(waitUntil([&] { return check.playing(); }));
    }
    // The list keeps an entry for each room made, and a QPointer turns null when its room is
    // destroyed, so this asks whether they were all destroyed. It also holds for an empty list, so
    // it proves something only after rooms were made.
    bool roomsGone() const
    {
        return std::all_of(media->later.begin(), media->later.end(),
                           [](const QPointer<FakeRoom> &room) { return room.isNull(); });
    }

    FakeRelay relay;
    int refreshed = 0;
    // Declared last, so it is destroyed first: relay and refreshed, which it reaches through a
    // pointer and the callback, outlive it.
    MicCheck check{voice, [this] { ++refreshed; }};
};

TEST_F(MicCheckTest, RunsItsOwnTrackWithTheCallsOptionsAndPlaysItBack)
{
    preferences.setMicrophone(QStringLiteral("usb"));
    startPlaying();

    EXPECT_TRUE(check.running());
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(room().calls.contains("local audio usb")) << room().calls.join(", ").toStdString();
    // The loop-back makes its sender first and its receiver second; the other tests index the list
    // by that order.
    ASSERT_EQ(media->later.size(), 2);
    FakeRoom &sending = *media->later[0];
    FakeRoom &receiving = *media->later[1];
    EXPECT_EQ(sending.name(), "check:send");
    EXPECT_EQ(receiving.name(), "check:receive");
    ASSERT_EQ(sending.captures.size(), 1);
    EXPECT_EQ(sending.captures[0], voice.capture());
    // The same options must reach three places: the engine's own setting, the loop-back's sender
    // and the local track. Otherwise the user would hear a sound that the call does not send.
    EXPECT_EQ(sending.captures[0], room().captures.value(0));

    check.stop();
    EXPECT_FALSE(check.running());
    // The loop-back's rooms close in their own time after stop, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return roomsGone(); }));
    EXPECT_TRUE(room().localAudio.isNull());
}

struct LevelCase
{
    const char *name;
    double peak;
    double level;
};

const LevelCase kLevels[] = {
    {"within", 0.3, 0.3},
    {"above_full_scale", 1.7, 1.0},
    {"below_zero", -0.2, 0.0},
};

class CheckLevels : public MicCheckTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(CheckLevels, FollowTheTrackWithinZeroAndOneAndFallToZeroOnStop)
{
    check.start();
    ASSERT_TRUE(waitUntil([&] { return check.running(); }));
    EXPECT_EQ(check.level(), 0);

    // The level is read straight after the signal, with no events run between, so the check has to
    // take it in directly.
    Q_EMIT room().localAudio->level(GetParam().peak);
    EXPECT_DOUBLE_EQ(check.level(), GetParam().level);

    check.stop();
    EXPECT_EQ(check.level(), 0);
}

INSTANTIATE_TEST_SUITE_P(Voice, CheckLevels, testing::ValuesIn(kLevels), CaseName());

TEST_F(MicCheckTest, RunsBesideTheCallsMicrophone)
{
    joinCall("103");
    runTask(voice.toggleMicrophone());
    ASSERT_TRUE(voice.microphoneOn());

    startPlaying();
    check.stop();

    EXPECT_TRUE(voice.microphoneOn());
    // Both microphones live in the same fake room, so a stop that turned off the call's one would
    // show up in these calls.
    EXPECT_FALSE(room().calls.contains("microphone off"));
}

TEST_F(MicCheckTest, AStoredMicrophoneThatFailsGivesWayToTheSystemOne)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarvolin.voice.debug=true"));
    const LogCapture log;
    preferences.setMicrophone(QStringLiteral("usb"));
    room().microphoneFailure = QStringLiteral("NotFoundError: Requested device not found");
    // Limits the failure to usb; the second attempt, with the system microphone, then succeeds.
    room().failingDevice = QStringLiteral("usb");

    startPlaying();
    // Filter rules hold for the whole process, so they are put back before the checks; the lines
    // already captured stay in log.
    QLoggingCategory::setFilterRules(QString());

    EXPECT_TRUE(check.running());
    EXPECT_EQ(check.issue(), std::nullopt);
    // The failed choice is also cleared from the preferences, so the next start goes to the system
    // microphone directly.
    EXPECT_EQ(preferences.microphone(), std::nullopt);
    EXPECT_EQ(room().calls.filter("local audio"), QStringList({"local audio usb", "local audio system"}));
    EXPECT_TRUE(log.lines().contains(
        "tarvolin.voice: microphone usb: NotFoundError: Requested device not found; trying the system one"))
        << log.lines().join('\n').toStdString();
}

struct FailureCase
{
    const char *name;
    QString text;
    VoiceIssue issue;
};

// The error name at the front of the text picks the issue. A text without a known name, as in the
// last case, falls to the general Microphone issue.
const FailureCase kFailures[] = {
    {"blocked", QStringLiteral("NotAllowedError: Permission denied"), VoiceIssue::MicBlocked},
    {"missing", QStringLiteral("NotFoundError: no microphone was found"), VoiceIssue::MicMissing},
    {"busy", QStringLiteral("NotReadableError: Could not start audio source"), VoiceIssue::MicBusy},
    {"other", QStringLiteral("the library refused"), VoiceIssue::Microphone},
};

class CheckFailures : public MicCheckTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CheckFailures, NameTheIssueKeepTheTextAndClearOnTheNextStart)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarvolin.voice.debug=true"));
    const LogCapture log;
    room().microphoneFailure = GetParam().text;
    host.consentAnswer = QStringLiteral("denied");

    check.start();
    ASSERT_TRUE(waitUntil([&] { return check.issue().has_value(); }));
    QLoggingCategory::setFilterRules(QString());

    EXPECT_EQ(check.issue(), GetParam().issue);
    EXPECT_EQ(check.errorText(), GetParam().text);
    EXPECT_FALSE(check.running());
    EXPECT_EQ(voice.consent(), "denied");
    EXPECT_EQ(refreshed, 0);
    // The loop-back is opened only once the track runs, so a failed start never asks the relay for
    // tickets.
    EXPECT_EQ(relay.opened, 0);
    EXPECT_TRUE(log.lines().contains("tarvolin.voice: microphone check: " + GetParam().text));

    room().microphoneFailure.reset();
    check.start();
    // Checked before any event runs: start itself clears the old issue, without waiting for the
    // new track.
    EXPECT_EQ(check.issue(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return check.running(); }));
}

INSTANTIATE_TEST_SUITE_P(Voice, CheckFailures, testing::ValuesIn(kFailures), CaseName());

TEST_F(MicCheckTest, StoppedWhileTheLoopbackConnectsClosesItTheMomentItIsReady)
{
    // The script is applied to rooms made from here on, so the loop-back's two hang in their
    // connect while the check's own track starts normally.
    media->script = [](FakeRoom &room) { room.holdConnect = true; };
    check.start();
    ASSERT_TRUE(waitUntil([&] { return media->later.size() == 2 && media->later[1]->isHolding(); }));
    ASSERT_TRUE(check.running());

    check.stop();
    EXPECT_FALSE(check.running());
    // Stop does not cut the pending connects short. Each room has to be let through, receiver
    // first, before the loop-back can notice the stop and close.
    media->later[1]->release();
    ASSERT_TRUE(waitUntil([&] { return media->later[0] && media->later[0]->isHolding(); }));
    media->later[0]->release();

    EXPECT_TRUE(waitUntil([&] { return roomsGone(); }));
    EXPECT_FALSE(check.playing());
}

TEST_F(MicCheckTest, AFailingLoopbackLeavesTheCheckRunningWithoutPlaybackAndNothingOpen)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarvolin.voice.debug=true"));
    const LogCapture log;
    media->script = [](FakeRoom &room) {
        room.microphoneFailure = QStringLiteral("the sender refused");
    };

    check.start();
    // Playing stays false whether the loop-back is still starting or has failed, so the log line
    // is the only sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return !log.lines().filter("playback").isEmpty(); }));
    QLoggingCategory::setFilterRules(QString());

    EXPECT_TRUE(check.running());
    EXPECT_FALSE(check.playing());
    EXPECT_TRUE(log.lines().contains("tarvolin.voice: microphone check playback: the sender refused"))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(roomsGone());
}

TEST_F(MicCheckTest, WithoutARelayTheCheckRunsWithoutPlayback)
{
    voice.microphone().loopbackRelay = nullptr;
    check.start();
    ASSERT_TRUE(waitUntil([&] { return check.running(); }));
    // Gives a loop-back started by mistake the chance to show itself before the checks.
    QCoreApplication::processEvents();

    EXPECT_FALSE(check.playing());
    EXPECT_TRUE(media->later.isEmpty());
}

TEST_F(MicCheckTest, GoingAwayWhileRunningLetsGoOfTrackAndLoopback)
{
    {
        // A second check in a scope of its own, so that its destructor runs without a stop before
        // it. It gets an empty callback and has to run without one.
        MicCheck shortLived{voice, {}};
        shortLived.start();
        ASSERT_TRUE(waitUntil([&] { return shortLived.playing(); }));
    }
    // The track goes with the check at once, while the rooms may need some event rounds to close.
    EXPECT_TRUE(room().localAudio.isNull());
    EXPECT_TRUE(waitUntil([&] { return roomsGone(); }));
}

} // namespace

} // namespace tarvolin
