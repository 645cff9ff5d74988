// RNNoise on real speech, made by the speech synthesizer of the test machine.
#include "host/services/denoiser.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace tarvolin::host {
namespace {

// Feeds a sentence spoken by espeak-ng through RNNoise at 48 kHz and checks that loud frames are
// scored as voice and keep most of their energy. speech() runs the synthesizer and gives back an
// empty vector on failure, which the test turns into a failure of its own. The test then cuts the
// samples into frames, passes them in order through a single suppressor, and judges only sums over
// the loud ones.
constexpr int kFrame = Denoiser::kFrameSamples;
constexpr int kSpeechRate = 22050;   // the synthesizer's
constexpr qsizetype kWaveHeader = 44;

// The synthesizer's mono 16-bit speech at 48 kHz, resampled linearly; empty when it is missing.
std::vector<float> speech(const QString &text)
{
    QProcess synthesizer;
    synthesizer.start(QStringLiteral("espeak-ng"), {QStringLiteral("--stdout"), QStringLiteral("-a"), QStringLiteral("180"), text});
    if (!synthesizer.waitForFinished(10000) || synthesizer.exitCode() != 0)
        return {};
    const QByteArray wave = synthesizer.readAllStandardOutput();
    // Output shorter than the header gives a negative size, which max() turns into no samples. An
    // output of 1044 bytes gives 500 samples.
    std::vector<float> samples(std::size_t(std::max<qsizetype>(0, wave.size() - kWaveHeader) / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t sample = 0;
        std::memcpy(&sample, wave.constData() + kWaveHeader + 2 * qsizetype(i), sizeof sample);
        // The samples keep their 16-bit scale instead of being brought to -1..1, as RNNoise
        // expects.
        samples[i] = sample;
    }
    std::vector<float> resampled(samples.size() * 48000 / kSpeechRate);
    for (std::size_t i = 0; i + 1 < resampled.size(); ++i) {
        // Output sample 1 lies at 0.459 of the input, so it mixes 54% of sample 0 with 46% of
        // sample 1.
        const double at = double(i) * kSpeechRate / 48000.0;
        const auto left = std::size_t(at);
        const double part = at - double(left);
        const float next = left + 1 < samples.size() ? samples[left + 1] : samples[left];
        resampled[i] = float(samples[left] * (1.0 - part) + next * part);
    }
    return resampled;
}

TEST(RnnoiseSpeech, HearsVoiceInLoudSpeechFramesAndKeepsThem)
{
    const std::vector<float> voice =
        speech(QStringLiteral("Hello everyone, can you hear me? We start the match in five minutes, so get ready."));
    ASSERT_GT(voice.size(), std::size_t(48000)) << "espeak-ng made no speech";
    const std::unique_ptr<NoiseSuppression> rnnoise = makeRnnoise();
    ASSERT_TRUE(rnnoise);
    double loudSum = 0.0;
    int loudFrames = 0;
    double energyIn = 0.0;
    double energyOut = 0.0;
    std::vector<float> frame(kFrame);
    for (std::size_t start = 0; start + kFrame <= voice.size(); start += kFrame) {
        std::copy_n(voice.begin() + std::ptrdiff_t(start), kFrame, frame.begin());
        const float level = frameLevel(frame);
        // The energy has to be taken before denoise(), which overwrites the frame in place.
        const double before = std::inner_product(frame.begin(), frame.end(), frame.begin(), 0.0);
        const float probability = rnnoise->denoise(frame.data());
        // The first half second lets the model settle.
        if (start >= 24000 && level > -30.0F) {
            loudSum += probability;
            ++loudFrames;
            energyIn += before;
            energyOut += std::inner_product(frame.begin(), frame.end(), frame.begin(), 0.0);
        }
    }
    ASSERT_GT(loudFrames, 50);
    EXPECT_GT(loudSum / loudFrames, 0.7) << loudFrames;
    // The voice itself comes through: at most a quarter of its energy goes.
    EXPECT_GT(energyOut, 0.75 * energyIn);
}

} // namespace
} // namespace tarvolin::host
