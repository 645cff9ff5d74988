// RNNoise itself on made frames; Qt-free, so the Windows build checks it gives the same results.
#include "rnnoise.h"

#include "host/services/denoiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvolin::host {
namespace {

constexpr int kFrame = RNNOISE_FRAME_SIZE;
// What the native build of the library gives on the noise below.
constexpr double kNoiseProbabilities = 0x1.715ee15p+3;
constexpr double kNoiseOutputs = 0x1.5a842ceb3b1cp+8;

struct StateDeleter
{
    void operator()(DenoiseState *state) const { rnnoise_destroy(state); }
};
using State = std::unique_ptr<DenoiseState, StateDeleter>;

// Reproducible white noise of about -60 dBFS.
class Noise
{
public:
    float next()
    {
        m_seed = m_seed * 1664525U + 1013904223U;
        return (float(m_seed >> 8) / float(1U << 24) - 0.5F) * 113.5F;
    }

private:
    std::uint32_t m_seed = 12345;
};

TEST(Rnnoise, MakesNoStateForAModelOfItsOwn)
{
    int model = 0;
    EXPECT_EQ(rnnoise_create(reinterpret_cast<RNNModel *>(&model)), nullptr);
}

TEST(Rnnoise, HearsNoVoiceInSilence)
{
    const State state(rnnoise_create(nullptr));
    ASSERT_TRUE(state);
    std::vector<float> frame(kFrame, 0.0F);
    for (int i = 0; i < 50; ++i) {
        EXPECT_LT(rnnoise_process_frame(state.get(), frame.data(), frame.data()), 0.01F) << i;
        ASSERT_EQ(frame, std::vector<float>(kFrame, 0.0F)) << i;
    }
}

// Steady noise comes out much quieter once RNNoise has learned it; and the frames come out the
// same, to the bit, wherever the library is built.
TEST(Rnnoise, QuietsSteadyNoiseTheSameWayOnEveryBuild)
{
    const State state(rnnoise_create(nullptr));
    ASSERT_TRUE(state);
    Noise noise;
    std::vector<float> in(kFrame);
    std::vector<float> out(kFrame);
    double probabilities = 0.0;
    double outputs = 0.0;
    float inLevel = 0.0F;
    float outLevel = 0.0F;
    for (int i = 0; i < 200; ++i) {
        for (float &sample : in)
            sample = noise.next();
        probabilities += rnnoise_process_frame(state.get(), out.data(), in.data());
        for (const float sample : out)
            outputs += sample;
        inLevel = frameLevel(in);
        outLevel = frameLevel(out);
    }
    EXPECT_LT(outLevel, inLevel - 20.0F) << inLevel;
    EXPECT_EQ(probabilities, kNoiseProbabilities);
    EXPECT_EQ(outputs, kNoiseOutputs);
}

} // namespace
} // namespace tarvolin::host
