// The denoiser's level, gate, hang-over and gain ramps sample by sample, against values worked
// out by hand; Qt-free, so the Windows build runs it too.
#include "host/services/denoiser.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace tarvolin::host {
namespace {

using named_cases::PrintTo;

// 480 samples, which is 10 ms at 48 kHz; the fades below are worked out from this length.
constexpr int kFrame = Denoiser::kFrameSamples;
using Frame = std::vector<float>;

Frame constantFrame(float value)
{
    return Frame(kFrame, value);
}

// Answers scripted voice probabilities, one per frame (0 once the script runs out), and marks
// the frames it denoised by adding 1 to every sample, so a test sees whether the signal was.
class ScriptedSuppression : public NoiseSuppression
{
public:
    // Keeps a reference, not a copy: a test can refill the script after the denoiser was
    // initialized, and the script must outlive this object.
    explicit ScriptedSuppression(std::deque<float> &script) : m_script(script) {}
    float denoise(float *frame) override
    {
        // Marks the frame before looking at the script, so a frame is marked even when no
        // probability is left.
        for (int i = 0; i < kFrame; ++i)
            frame[i] += 1.0F;
        if (m_script.empty())
            return 0.0F;
        const float probability = m_script.front();
        m_script.pop_front();
        return probability;
    }

private:
    std::deque<float> &m_script;
};

class DenoiserTest : public testing::Test
{
protected:
    DenoiserTest()
    {
        denoiser.initialize(48000, 1);
    }

    void configure(std::int32_t mode, bool gate, bool automatic, float threshold = -50.0F)
    {
        denoiser.configure({.mode = mode, .gate = gate, .automatic = automatic, .threshold = threshold});
    }

    // Takes the frame by value, so the caller's copy stays as the unprocessed input to compare
    // with.
    Frame run(Frame frame)
    {
        denoiser.process(1, kFrame, kFrame, frame.data());
        return frame;
    }

    // Comes before the denoiser because the suppression made by the factory refers to it.
    std::deque<float> script;
    Denoiser denoiser{[this] { return std::make_unique<ScriptedSuppression>(script); }};
};

// The level is relative to 32768 and silence is held at -100 instead of minus infinity. The sign
// of the samples does not matter: 327.68 / 32768 = 0.01, and 20 log10(0.01) = -40.
TEST(FrameLevel, IsDecibelsOfFullScale)
{
    EXPECT_FLOAT_EQ(frameLevel(constantFrame(0.0F)), -100.0F);
    EXPECT_NEAR(frameLevel(constantFrame(32768.0F)), 0.0F, 1e-6);
    // Half of full scale: 20 log10(1/2).
    EXPECT_NEAR(frameLevel(constantFrame(16384.0F)), -6.0206F, 1e-4);
    EXPECT_NEAR(frameLevel(constantFrame(-327.68F)), -40.0F, 1e-4);
}

TEST_F(DenoiserTest, BeforeAnyFrameTheLevelIsSilenceAndTheGateClosed)
{
    EXPECT_FLOAT_EQ(denoiser.level(), -100.0F);
    EXPECT_FALSE(denoiser.isOpen());
    EXPECT_EQ(denoiser.sampleRate(), 48000);
    EXPECT_EQ(denoiser.frameCount(), 0);
}

// A frame with voice sets the hang to 25 and each frame without takes one off. After 24 such
// frames it is 1 and the gate still open; the 25th brings it to 0 and closes it.
TEST_F(DenoiserTest, ManualGateOpensAtTheThresholdItselfAndHangsOverFor24Frames)
{
    const Frame loud = constantFrame(1000.0F);
    const float level = frameLevel(loud);
    configure(1, true, false, level);
    EXPECT_EQ(run(loud), loud);   // gain 1 after the reset, target 1: unchanged
    EXPECT_TRUE(denoiser.isOpen());
    EXPECT_EQ(denoiser.hang(), 25);
    // The level is about -30 dB, so the next float towards 0 is the smallest threshold above it:
    // the same loud frame now just misses.
    configure(1, true, false, std::nextafter(level, 0.0F));
    for (int frame = 1; frame <= 24; ++frame) {
        EXPECT_EQ(run(loud), loud) << frame;
        EXPECT_TRUE(denoiser.isOpen()) << frame;
    }
    // The 25th frame without voice closes the gate and fades by 1/960 per sample.
    const Frame faded = run(loud);
    EXPECT_FALSE(denoiser.isOpen());
    for (int i = 0; i < kFrame; ++i)
        ASSERT_NEAR(faded[i], 1000.0F * (1.0F - float(i + 1) / 960.0F), 1e-2) << i;
    // The fade goes on where the last frame stopped: 480 steps of 1/960 took the gain from 1 to
    // 0.5, and these 480 take it to 0.
    const Frame out = run(loud);
    for (int i = 0; i < kFrame; ++i)
        ASSERT_NEAR(out[i], 1000.0F * (0.5F - float(i + 1) / 960.0F), 1e-2) << i;
    // The float steps leave a rest below one step, which the next sample takes away.
    EXPECT_NEAR(denoiser.gain(), 0.0F, 1e-5);
    EXPECT_FLOAT_EQ(denoiser.level(), level);   // measured before the gain
}

TEST_F(DenoiserTest, AnOpeningGateRisesBy1Over120PerSample)
{
    configure(1, true, false, -50.0F);
    // Two silent frames are 960 samples, just enough to bring the gain from 1 after the reset down
    // to 0.
    for (int frame = 0; frame < 2; ++frame)
        run(constantFrame(0.0F));
    ASSERT_NEAR(denoiser.gain(), 0.0F, 1e-5);
    // Sample 60 gets half the gain, sample 120 the full one, and the remaining 360 pass unchanged.
    const Frame out = run(constantFrame(1000.0F));
    for (int i = 0; i < kFrame; ++i)
        ASSERT_NEAR(out[i], 1000.0F * std::min(1.0F, float(i + 1) / 120.0F), 1e-2) << i;
    EXPECT_FLOAT_EQ(denoiser.gain(), 1.0F);
}

TEST_F(DenoiserTest, RightAfterAResetSilenceFadesOutOver960Samples)
{
    configure(1, true, false);
    const Frame quiet = constantFrame(1.0F);   // about -90 dBFS
    Frame first = run(quiet);
    // The gain starts at 1, so a closed gate is not heard at once: the last sample of the first
    // frame still has 1 - 480/960 = 0.5.
    EXPECT_NEAR(first.back(), 0.5F, 1e-4);
    run(quiet);
    EXPECT_NEAR(denoiser.gain(), 0.0F, 1e-5);
    EXPECT_FALSE(denoiser.isOpen());
}

TEST_F(DenoiserTest, TheAutoGateOpensAt06AndStaysOpenFrom035)
{
    configure(0, true, true);
    struct Step
    {
        float probability;
        int hang;
    };
    // 0.59 does not open a closed gate, but 0.6 does. Once open, 0.35 is enough to renew the hang
    // to 25, while 0.34 lets it count down to 24.
    const Step steps[] = {
        {0.59F, 0}, {0.6F, 25}, {0.35F, 25}, {0.34F, 24}, {0.35F, 25}, {0.0F, 24},
    };
    for (const Step &step : steps)
        script.push_back(step.probability);
    const Frame frame = constantFrame(100.0F);
    for (const Step &step : steps) {
        // Modes other than smart denoise only the copy: the signal keeps its samples where the
        // gain is 1.
        const Frame out = run(frame);
        EXPECT_EQ(denoiser.hang(), step.hang) << step.probability;
        EXPECT_EQ(denoiser.isOpen(), step.hang > 0) << step.probability;
        // The first step closes the gate and fades the gain to 0.5, so the samples are compared
        // once it is back at 1. A value of 101 would mean the marked copy had reached the output.
        if (step.hang > 0 && denoiser.gain() == 1.0F) {
            EXPECT_FLOAT_EQ(out.back(), 100.0F);
        }
    }
    // The hang stands at 24 and the script is empty, so each frame has probability 0: 23 frames
    // leave 1, and one more closes the gate.
    for (int i = 0; i < 23; ++i)
        run(frame);
    EXPECT_TRUE(denoiser.isOpen());
    run(frame);
    EXPECT_FALSE(denoiser.isOpen());
}

struct ModeCase
{
    const char *name;
    std::int32_t mode;
    bool gate;
    bool automatic;
    float expectedSample;   // of the first frame, gain 1, probability 0.9
    int probabilityRuns;    // frames the script was asked for
};

// The output is 101 where the marked signal is passed on and 100 where it is not. The suppression
// runs if the smart mode needs its signal or an automatic gate needs its probability; with
// neither, the script is left untouched.
const ModeCase kModes[] = {
    {"smart_gated", 2, true, true, 101.0F, 1},
    {"smart_ungated", 2, false, true, 101.0F, 1},
    {"standard_auto_copy_only", 1, true, true, 100.0F, 1},
    {"off_auto_copy_only", 0, true, true, 100.0F, 1},
    {"standard_ungated_unchanged", 1, false, true, 100.0F, 0},
    {"off_manual_no_rnnoise", 0, true, false, 100.0F, 0},
    {"mode_out_of_range_as_off", 7, true, true, 100.0F, 1},
};

class DenoiserModes : public DenoiserTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(DenoiserModes, DenoiseTheSignalOnlyInTheSmartMode)
{
    const ModeCase &mode = GetParam();
    // Samples of 100 are about -50.3 dB, just under the fixture's default of -50, so the manual
    // gate needs this lower threshold to open.
    configure(mode.mode, mode.gate, mode.automatic, -100.0F);
    // Two entries for one frame, so that asking twice would show in the count.
    script = {0.9F, 0.9F};
    const Frame out = run(constantFrame(100.0F));
    EXPECT_EQ(out, constantFrame(mode.expectedSample));
    EXPECT_EQ(int(2 - script.size()), mode.probabilityRuns);
    EXPECT_TRUE(denoiser.isOpen());
    EXPECT_FLOAT_EQ(denoiser.gain(), 1.0F);
}

INSTANTIATE_TEST_SUITE_P(Host, DenoiserModes, testing::ValuesIn(kModes), CaseName());

TEST_F(DenoiserTest, UngatedSmartModeIsNeverGated)
{
    configure(2, false, true);
    // 40 silent frames outlast the hang of 25, so a gate at work would have closed and faded them.
    // The 1 in each sample is the suppression's mark on zeros.
    for (int frame = 0; frame < 40; ++frame) {
        const Frame out = run(constantFrame(0.0F));
        ASSERT_EQ(out, constantFrame(1.0F)) << frame;
    }
    EXPECT_TRUE(denoiser.isOpen());
}

TEST_F(DenoiserTest, OtherFrameSizesPassUnchangedAndKeepTheLevel)
{
    configure(1, true, false, -100.0F);
    run(constantFrame(1000.0F));
    // The level of the last full frame; a frame of another size is counted but not measured, so
    // this value stays.
    const float level = denoiser.level();
    Frame shorter(160, 5.0F);
    denoiser.reset(16000);
    denoiser.process(1, 160, 160, shorter.data());
    EXPECT_EQ(shorter, Frame(160, 5.0F));
    EXPECT_EQ(denoiser.frameCount(), 160);
    EXPECT_EQ(denoiser.sampleRate(), 16000);
    EXPECT_FLOAT_EQ(denoiser.level(), level);
    // Without sample data the frame size is still recorded.
    denoiser.process(1, kFrame, kFrame, nullptr);
    EXPECT_EQ(denoiser.frameCount(), kFrame);
}

TEST_F(DenoiserTest, AResetKeepsTheSuppressionButRestartsTheGate)
{
    configure(1, false, true);
    run(constantFrame(1000.0F));
    denoiser.reset(48000);
    // No hang and full gain are where the first frame after a reset starts from, whatever came
    // before it.
    EXPECT_EQ(denoiser.hang(), 0);
    EXPECT_FLOAT_EQ(denoiser.gain(), 1.0F);
}

TEST(DenoiserWithoutSuppression, PassesFramesUnchanged)
{
    // A factory may yield no suppression. Samples of 3 would measure about -81 dB, so the level of
    // -100 shows that the frame was not even measured.
    Denoiser denoiser([] { return std::unique_ptr<NoiseSuppression>(); });
    denoiser.initialize(48000, 1);
    Frame frame = constantFrame(3.0F);
    denoiser.process(1, kFrame, kFrame, frame.data());
    EXPECT_EQ(frame, constantFrame(3.0F));
    EXPECT_FLOAT_EQ(denoiser.level(), -100.0F);
}

} // namespace
} // namespace tarvolin::host
