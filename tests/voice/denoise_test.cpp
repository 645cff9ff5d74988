// The app's side of the host's capture denoiser: the calls and how each answer reads, what the
// preferences send and when, and the configuration sent again before the microphone comes on
// while the host had no audio processing for its denoiser.
#include "voice/denoise_native.h"
#include "voice/denoise_updates.h"
#include "voice/voice_level_poll.h"

#include "voice/voice_fixture.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QElapsedTimer>

#include <deque>

namespace tarvolin {

namespace {

// The host's end of the channel: every call written down, each answered from a script (the last
// answer stays once the script runs out).
class FakeDenoiseHost
{
public:
    explicit FakeDenoiseHost(Messenger &messenger) : m_channel(QStringLiteral("tarvolin/denoise"), messenger)
    {
        m_channel.setHandler([this](QString method, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
            // Noted before the answer is chosen, so a refused call counts like an accepted one.
            calls.append({method, arguments});
            // front() is read before the size is looked at, so a script needs at least one answer.
            MethodAnswer answer = answers.front();
            if (answers.size() > 1)
                answers.pop_front();
            co_return answer;
        });
    }

    // Filters by method, because level and report calls land in the same list.
    QList<ChannelValue> configures() const
    {
        QList<ChannelValue> sent;
        for (const auto &[method, arguments] : calls) {
            if (method == u"configure")
                sent.append(arguments);
        }
        return sent;
    }

    std::deque<MethodAnswer> answers{MethodAnswer::success(true)};
    QList<std::pair<QString, ChannelValue>> calls;

private:
    MethodChannel m_channel;
};

struct AnswerCase
{
    const char *name;
    std::optional<MethodAnswer> answer;   // none: no host on the channel
    bool configured;
    std::optional<VoiceLevel> level;
    std::optional<QString> report;
};

// One answer is read in three ways: as a configure result, a level and a report. Just a real
// `true` counts as configured. A whole -20 reads as -20.0 dB, but the text "true" does not count
// as open. A map without "db" gives no level, and errors or a missing host read as false or
// nothing.
const AnswerCase kAnswers[] = {
    {"true", MethodAnswer::success(true), true, std::nullopt, std::nullopt},
    {"false", MethodAnswer::success(false), false, std::nullopt, std::nullopt},
    {"null", MethodAnswer::success(), false, std::nullopt, std::nullopt},
    {"text", MethodAnswer::success("Processing rate=48000"), false, std::nullopt, QStringLiteral("Processing rate=48000")},
    {"level", MethodAnswer::success(ChannelValue::Map{{"db", -12.5}, {"open", true}}), false, VoiceLevel{-12.5, true},
     std::nullopt},
    {"level_whole_db_open_not_true", MethodAnswer::success(ChannelValue::Map{{"db", -20}, {"open", "true"}}), false,
     VoiceLevel{-20.0, false}, std::nullopt},
    {"level_without_db", MethodAnswer::success(ChannelValue::Map{{"open", true}}), false, std::nullopt, std::nullopt},
    {"error", MethodAnswer::error(QStringLiteral("E")), false, std::nullopt, std::nullopt},
    {"not_implemented", MethodAnswer::notImplemented(), false, std::nullopt, std::nullopt},
    {"no_host", std::nullopt, false, std::nullopt, std::nullopt},
};

class DenoiseAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(DenoiseAnswers, ReadAsThePartSaysAndNeverFail)
{
    Messenger messenger;
    std::optional<FakeDenoiseHost> host;
    if (GetParam().answer) {
        // Built in place, since the channel's handler keeps the host's address. For the "no_host"
        // row nothing is built, so nobody listens on the messenger.
        host.emplace(messenger);
        // A single answer is not used up, so the three calls below get the same one.
        host->answers = {*GetParam().answer};
    }
    const Denoise denoise(messenger);
    EXPECT_EQ(runTask(denoise.configure({})), GetParam().configured);
    EXPECT_EQ(runTask(denoise.level()), GetParam().level);
    EXPECT_EQ(runTask(denoise.report()), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Voice, DenoiseAnswers, testing::ValuesIn(kAnswers), CaseName());

TEST(DenoiseConfig, IsSentAsAMapOfTheModesIndex)
{
    // Standard travels as its index, 1, and `automatic` goes under the key "auto".
    const DenoiseConfig config{.mode = DenoiseMode::Standard, .gate = false, .automatic = true, .threshold = -42.5};
    EXPECT_EQ(config.toMap(),
              (ChannelValue::Map{{"mode", 1}, {"gate", false}, {"auto", true}, {"threshold", -42.5}}));
}

class DenoiseUpdatesTest : public testing::Test
{
protected:
    // Loaded before a test creates its updates, so the first configuration is made from loaded
    // preferences.
    DenoiseUpdatesTest() { runTask(preferences.load()); }

    // Members are built in this order and destroyed in reverse: the folder outlives the
    // preferences stored in it, and the messenger outlives the host and the denoiser that use it.
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    Messenger messenger;
    FakeDenoiseHost host{messenger};
    std::shared_ptr<const Denoise> denoise = std::make_shared<const Denoise>(messenger);
};

TEST_F(DenoiseUpdatesTest, SendOnStartAndOnlyChangesAfter)
{
    const DenoiseUpdates updates(preferences, denoise);
    // Sending runs as a task, so the first configuration is waited for rather than expected as
    // soon as the constructor returns.
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 1; }));
    const ChannelValue defaults =
        ChannelValue::Map{{"mode", 2}, {"gate", true}, {"auto", true}, {"threshold", -50.0}};
    EXPECT_EQ(host.configures()[0], defaults);
    preferences.setSensitivity({.db = -61.5});
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 2; }));
    EXPECT_EQ(host.configures()[1]["threshold"], ChannelValue(-61.5));
    // Changes that leave the configuration equal send nothing.
    preferences.setVoiceButtons(false, true);
    // Same threshold as before, and the voice buttons are not part of the configuration. The next
    // real change then serves as a marker: index 2 must hold automatic = false, and an extra
    // message would have taken that place.
    preferences.setSensitivity({.db = -61.5});
    preferences.setSensitivity({.automatic = false});
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 3; }));
    EXPECT_EQ(host.configures()[2]["auto"], ChannelValue(false));
    // Push-to-talk turns the gate off, as the key then decides what goes out; leaving it turns the
    // gate on again.
    preferences.setPushToTalk(true);
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 4; }));
    EXPECT_EQ(host.configures()[3]["gate"], ChannelValue(false));
    preferences.setPushToTalk(false);
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 5; }));
    EXPECT_EQ(host.configures()[4]["gate"], ChannelValue(true));
    EXPECT_EQ(host.configures().size(), 5);
    EXPECT_TRUE(updates.isApplied());
}

TEST_F(DenoiseUpdatesTest, ARefusedConfigurationGoesAgainUntilTheHostTakesIt)
{
    // The first refusal answers the send on start, the second answers the first ensureApplied(),
    // and the acceptance answers the next one. The last ensureApplied() finds the configuration
    // applied and returns true without a call, which leaves three.
    host.answers = {MethodAnswer::success(false), MethodAnswer::success(false), MethodAnswer::success(true)};
    DenoiseUpdates updates(preferences, denoise);
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 1; }));
    EXPECT_FALSE(updates.isApplied());
    EXPECT_FALSE(runTask(updates.ensureApplied()));
    EXPECT_TRUE(runTask(updates.ensureApplied()));
    EXPECT_TRUE(runTask(updates.ensureApplied()));
    EXPECT_EQ(host.configures().size(), 3);   // once taken, nothing more is sent
}

class VoiceDenoise : public VoiceFixture
{
protected:
    Messenger messenger;
    FakeDenoiseHost host{messenger};
};

TEST_F(VoiceDenoise, TheMicrophoneComesOnAfterARefusedConfigurationWentAgain)
{
    // The refusal is spent on the send that setDenoise() starts; the acceptance is left for the
    // one made on the way to the microphone.
    host.answers = {MethodAnswer::success(false), MethodAnswer::success(true)};
    voice.setDenoise(std::make_shared<const Denoise>(messenger));
    ASSERT_TRUE(waitUntil([&] { return host.configures().size() == 1; }));
    preferences.setVoiceButtons(true, false);
    // Counted just before joining, so the check at the end measures what the join alone has sent.
    const qsizetype sentBefore = host.configures().size();
    joinCall("103");
    // FakeRoom adds " noise" to this entry when noise suppression is asked for, so this form also
    // says that it was not.
    EXPECT_TRUE(room().calls.contains("microphone on"));
    EXPECT_EQ(host.configures().size(), sentBefore + 1);
}

} // namespace

namespace {

TEST(VoiceLevelPoll, AsksEvery80MsAndKeepsTheLastAnswer)
{
    Messenger messenger;
    FakeDenoiseHost host(messenger);
    // The second answer is the last of the script and stays, so the level cannot come back once it
    // has gone.
    host.answers = {MethodAnswer::success(ChannelValue::Map{{"db", -30.0}, {"open", true}}),
                    MethodAnswer::notImplemented()};
    VoiceLevelPoll poll(std::make_shared<const Denoise>(messenger));
    // Nothing is asked on construction; the first call comes one interval later, which the clock
    // below measures.
    EXPECT_FALSE(poll.level());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return poll.level().has_value(); }));
    EXPECT_GE(clock.elapsed(), 76);   // Qt's timers may fire a little early
    EXPECT_EQ(poll.level(), (VoiceLevel{-30.0, true}));
    // A host that stops answering leaves no level.
    ASSERT_TRUE(waitUntil([&] { return !poll.level(); }));
    // One call for each scripted answer: the first gave the level, the second took it away.
    EXPECT_EQ(host.calls.size(), 2);
}

} // namespace

} // namespace tarvolin
