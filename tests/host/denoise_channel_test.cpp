/*
 * Drives the host's denoise channel by method name, as the app does, and checks the replies
 * together with what reaches the denoiser behind it. A call is encoded, sent through the
 * messenger, answered by the channel and decoded again, while the test feeds frames to the same
 * denoiser directly and then asks for its level or report. Two flags in the fixture stand for the
 * platform: whether audio processing exists yet, and whether echo cancelling was refused. The last
 * test calls the installer for a loaded media module directly.
 */
#include "host/channels/denoise_channel.h"
#include "host/linux/loaded_media_module.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin::host {
namespace {

using named_cases::PrintTo;

constexpr int kFrame = Denoiser::kFrameSamples;

// The app's calls go through a real messenger, encoded and decoded as between app and host.
class DenoiseChannelTest : public testing::Test
{
protected:
    // Runs the call to its end before returning, so a test can read the denoiser straight
    // afterwards. Left-out arguments go as a null value.
    ChannelValue call(const QString &method, ChannelValue arguments = {})
    {
        const MethodChannel caller(QStringLiteral("tarvolin/denoise"), messenger);
        return runTask(caller.invoke(method, std::move(arguments)));
    }

    // Feeds one frame of equal samples in a single band. Samples are floats on the 16-bit scale,
    // where 32768 is full scale.
    void processFrames(int frames, float value)
    {
        std::vector<float> frame(std::size_t(frames), value);
        denoiser.process(1, frames, frames, frame.data());
    }

    Messenger messenger;
    Denoiser denoiser;
    int installs = 0;
    bool processingAvailable = false;
    bool echoRefused = false;
    // Declared last: it is built from the messenger and denoiser above and must be destroyed
    // before them. The callbacks read the flags at call time, so a test may change them after
    // construction.
    DenoiseChannel channel{messenger, denoiser,
                           [this](CaptureProcessing &stage) {
                               EXPECT_EQ(&stage, &denoiser);
                               // Counts the attempts that succeeded, not those turned away.
                               installs += processingAvailable ? 1 : 0;
                               return processingAvailable;
                           },
                           [this] { return echoRefused; }};
};

struct ConfigureCase
{
    const char *name;
    ChannelValue arguments;
    DenoiseSettings expected;
};

const DenoiseSettings kDefaults;

// A key that is missing or of the wrong type falls back on its own. The integer -40 is no real
// number, so the threshold takes its default; 1 shifted by 33 does not fit 32 bits and is dropped
// instead of being cut down to 0. A mode that fits is stored even when no such mode exists.
const ConfigureCase kConfigures[] = {
    {"all_given", ChannelValue::Map{{"mode", 1}, {"gate", false}, {"auto", false}, {"threshold", -42.5}},
     {.mode = 1, .gate = false, .automatic = false, .threshold = -42.5F}},
    {"empty_map_is_defaults", ChannelValue::Map{}, kDefaults},
    {"mistyped_keys_take_defaults",
     ChannelValue::Map{{"mode", "off"}, {"gate", 0}, {"auto", "no"}, {"threshold", -40}}, kDefaults},
    {"mode_beyond_32_bits", ChannelValue::Map{{"mode", qint64(1) << 33}}, kDefaults},
    {"mode_out_of_range_kept", ChannelValue::Map{{"mode", 9}}, {.mode = 9}},
    {"negative_mode_kept", ChannelValue::Map{{"mode", -1}}, {.mode = -1}},
    {"only_threshold", ChannelValue::Map{{"threshold", -70.25}}, {.threshold = -70.25F}},
};

class DenoiseConfigures : public DenoiseChannelTest, public testing::WithParamInterface<ConfigureCase> {};

TEST_P(DenoiseConfigures, StoreTheSettingsLeniently)
{
    // Stored beforehand so that a left-out key has to come back as its default, not keep its
    // earlier value.
    denoiser.configure({.mode = 0, .gate = false, .automatic = false, .threshold = 0.0F});
    // The answer tells whether the stage is installed, not whether the settings were taken; here
    // no processing is available.
    EXPECT_EQ(call("configure", GetParam().arguments), ChannelValue(false));
    const DenoiseSettings stored = denoiser.settings();
    const DenoiseSettings &expected = GetParam().expected;
    EXPECT_EQ(stored.mode, expected.mode);
    EXPECT_EQ(stored.gate, expected.gate);
    EXPECT_EQ(stored.automatic, expected.automatic);
    EXPECT_EQ(stored.threshold, expected.threshold);
}

INSTANTIATE_TEST_SUITE_P(Host, DenoiseConfigures, testing::ValuesIn(kConfigures), CaseName());

TEST_F(DenoiseChannelTest, ANonMapLeavesTheSettingsAsTheyAre)
{
    denoiser.configure({.mode = 1, .gate = false, .automatic = false, .threshold = -20.0F});
    for (const ChannelValue &arguments : {ChannelValue(), ChannelValue(true), ChannelValue("mode"),
                                          ChannelValue(ChannelValue::List{1, 2})}) {
        EXPECT_EQ(call("configure", arguments), ChannelValue(false));
        EXPECT_EQ(denoiser.settings().mode, 1);
        EXPECT_FALSE(denoiser.settings().gate);
        EXPECT_EQ(denoiser.settings().threshold, -20.0F);
    }
}

TEST_F(DenoiseChannelTest, InstallsOnceTheAudioProcessingIsThere)
{
    EXPECT_EQ(call("configure", ChannelValue::Map{{"mode", 0}}), ChannelValue(false));
    EXPECT_EQ(denoiser.settings().mode, 0);   // kept for when it is installed
    processingAvailable = true;
    // The second true comes from remembering the first install, which is why the count below stays
    // at 1.
    EXPECT_EQ(call("configure", ChannelValue::Map{}), ChannelValue(true));
    EXPECT_EQ(call("configure", ChannelValue::Map{}), ChannelValue(true));
    EXPECT_EQ(installs, 1);
}

TEST_F(DenoiseChannelTest, LevelBeforeAnyCaptureIsSilenceAndClosed)
{
    EXPECT_EQ(call("level", ChannelValue("ignored")), (ChannelValue::Map{{"db", -100.0}, {"open", false}}));
}

TEST_F(DenoiseChannelTest, LevelAnswersTheLastFrame)
{
    denoiser.initialize(48000, 1);
    denoiser.configure({.mode = 1, .gate = true, .automatic = false, .threshold = -50.0F});
    // 16384 is half of 32768, so the level is 20 log10(0.5) = -6.02 dB, well above the threshold
    // of -50, and the gate is open.
    processFrames(kFrame, 16384.0F);
    const ChannelValue level = call("level");
    EXPECT_NEAR(level["db"].real(), -6.0206, 1e-4);
    EXPECT_EQ(level["open"], ChannelValue(true));
}

struct ReportCase
{
    const char *name;
    int rate;
    int frames;   // of the last frame, 0 for none
    bool echoRefused;
    const char *expected;
};

// The suppression counts as on with 480 samples at 48000; 160 samples at 16000 leave it off.
const ReportCase kReports[] = {
    {"before_capture", 0, 0, false, "Processing rate=0 frame=0 rnnoise=off windowsEcho=possible"},
    {"full_rate", 48000, 480, false, "Processing rate=48000 frame=480 rnnoise=on windowsEcho=possible"},
    {"sixteen_khz", 16000, 160, true, "Processing rate=16000 frame=160 rnnoise=off windowsEcho=refused"},
};

class DenoiseReports : public DenoiseChannelTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(DenoiseReports, SayRateFrameAndEcho)
{
    const ReportCase &row = GetParam();
    // Rate 0 skips the call, so the report shows the state before any capture.
    if (row.rate > 0)
        denoiser.initialize(row.rate, 1);
    if (row.frames > 0)
        processFrames(row.frames, 0.0F);
    echoRefused = row.echoRefused;
    EXPECT_EQ(call("report"), ChannelValue(QString::fromUtf8(row.expected)));
}

INSTANTIATE_TEST_SUITE_P(Host, DenoiseReports, testing::ValuesIn(kReports), CaseName());

TEST_F(DenoiseChannelTest, AResetToAnotherRateShowsInTheReport)
{
    denoiser.initialize(48000, 1);
    denoiser.reset(32000);
    processFrames(320, 0.0F);
    EXPECT_EQ(call("report"), ChannelValue("Processing rate=32000 frame=320 rnnoise=off windowsEcho=possible"));
}

// Names are matched whole and by letter case, so neither "Configure" nor "levels" reaches a
// handler.
TEST_F(DenoiseChannelTest, OtherMethodsAreNotImplemented)
{
    for (const char *method : {"Configure", "levels", "", "reset"})
        EXPECT_THROW(call(method), NotImplemented) << method;
}

} // namespace
} // namespace tarvolin::host

namespace tarvolin::host {
namespace {

TEST(LoadedMediaModule, IsNotThereUntilTheAppLoadsIt)
{
    Denoiser denoiser;
    EXPECT_FALSE(installInLoadedMediaModule(denoiser));
}

} // namespace
} // namespace tarvolin::host
