/*
 * Measures each frame, denoises it in smart mode, decides whether it holds voice and multiplies it
 * by a ramping gain. process() reads each setting on its own, so a frame that meets configure()
 * halfway can mix old and new ones. reset() has to run first, since frames stay untouched while
 * there is no suppression state. The hang count and the gain carry over from frame to frame
 * without atomics, so they belong to the audio thread alone.
 */
#include "host/services/denoiser.h"

#include <algorithm>
#include <cmath>

namespace tarvolin::host {

namespace {

constexpr double kFullScale = 32768.0;
// The gate opens within 120 samples (2.5 ms) and closes within 960 (20 ms).
constexpr float kRise = 1.0F / 120.0F;
constexpr float kFall = 1.0F / 960.0F;
// Harder to open than to stay open.
constexpr float kOpenProbability = 0.6F;
constexpr float kHoldProbability = 0.35F;

class Rnnoise : public NoiseSuppression
{
public:
    explicit Rnnoise(DenoiseState *state) : m_state(state) {}
    ~Rnnoise() override { rnnoise_destroy(m_state); }
    Rnnoise(const Rnnoise &) = delete;
    Rnnoise &operator=(const Rnnoise &) = delete;

    float denoise(float *frame) override { return rnnoise_process_frame(m_state, frame, frame); }

private:
    DenoiseState *m_state;
};

} // namespace

std::unique_ptr<NoiseSuppression> makeRnnoise()
{
    DenoiseState *state = rnnoise_create(nullptr);
    if (!state)
        return nullptr;
    return std::make_unique<Rnnoise>(state);
}

float frameLevel(std::span<const float> samples)
{
    double sum = 0.0;
    for (const float sample : samples)
        sum += double(sample) * double(sample);
    // A constant 3276.8 gives a mean of 0.01 and so -20 dB. The 1e-10 added below keeps the
    // logarithm finite and sets the floor at -100.
    const double scale = double(samples.size()) * kFullScale * kFullScale;
    const double mean = samples.empty() ? 0.0 : sum / scale;
    return float(10.0 * std::log10(mean + 1e-10));
}

Denoiser::Denoiser(MakeSuppression makeSuppression) : m_makeSuppression(std::move(makeSuppression))
{
}

Denoiser::~Denoiser() = default;

void Denoiser::configure(const DenoiseSettings &settings)
{
    m_mode.exchange(settings.mode);
    m_gate.exchange(settings.gate);
    m_auto.exchange(settings.automatic);
    m_threshold.exchange(settings.threshold);
}

DenoiseSettings Denoiser::settings() const
{
    return {.mode = m_mode.load(), .gate = m_gate.load(), .automatic = m_auto.load(), .threshold = m_threshold.load()};
}

void Denoiser::initialize(int sampleRate, int /*channels*/)
{
    m_sampleRate.store(sampleRate, std::memory_order_relaxed);
    reset(sampleRate);
}

void Denoiser::reset(int sampleRate)
{
    // The report shows the rate the frames now come at.
    m_sampleRate.store(sampleRate, std::memory_order_relaxed);
    // An existing state keeps its history; it is made once and kept.
    if (!m_noiseState)
        m_noiseState = m_makeSuppression();
    // Starting at full gain with no hang, the first frame is heard at once and fades only if it
    // holds no voice.
    m_gain = 1.0F;
    m_hang = 0;
}

void Denoiser::process(int /*bands*/, int frames, int /*bufferSize*/, float *samples)
{
    m_frameCount.store(frames, std::memory_order_relaxed);
    if (frames != kFrameSamples || !m_noiseState || !samples)
        return;
    // Taken before denoising, so the manual threshold compares with the microphone's raw level.
    const float level = frameLevel({samples, std::size_t(kFrameSamples)});
    m_level.store(level, std::memory_order_relaxed);
    const std::int32_t mode = m_mode.load(std::memory_order_relaxed);
    const bool gate = m_gate.load(std::memory_order_relaxed);
    const bool automatic = m_auto.load(std::memory_order_relaxed);
    float probability = 0.0F;
    if (mode == DenoiseSettings::kSmart)
        probability = m_noiseState->denoise(samples);
    // After the last voiced frame the count falls from 25, so 24 more frames stay open and the
    // 25th starts the fade.
    if (holdsVoice(mode, gate, automatic, probability, samples))
        m_hang = kHangFrames;
    else if (m_hang > 0)
        --m_hang;
    m_open.store(m_hang > 0, std::memory_order_relaxed);
    applyGain(samples);
}

bool Denoiser::holdsVoice(std::int32_t mode, bool gate, bool automatic, float probability, const float *samples)
{
    if (!gate)
        return true;
    if (!automatic)
        return m_level.load(std::memory_order_relaxed) >= m_threshold.load(std::memory_order_relaxed);
    // Smart mode brings its probability along; a second run would feed the same frame into the
    // state's history twice.
    if (mode != DenoiseSettings::kSmart) {
        // The signal itself stays as it is; only the copy is denoised, for its probability.
        std::copy_n(samples, kFrameSamples, m_scratch.begin());
        probability = m_noiseState->denoise(m_scratch.data());
    }
    // The hang count is still the previous frame's: 0.5 keeps an open gate open but does not open
    // a closed one.
    return probability >= (m_hang > 0 ? kHoldProbability : kOpenProbability);
}

void Denoiser::applyGain(float *samples)
{
    const float target = m_hang > 0 ? 1.0F : 0.0F;
    for (int i = 0; i < kFrameSamples; ++i) {
        const float difference = target - m_gain;
        // The clamp limits each step and lets the last one shrink, so the gain lands on its target
        // without overshooting.
        m_gain += std::clamp(difference, -kFall, kRise);
        samples[i] *= m_gain;
    }
}

} // namespace tarvolin::host
