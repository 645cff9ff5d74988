// The capture denoiser: measures each 10 ms frame, suppresses noise with RNNoise in the smart
// mode and gates the voice (hang-over, gain ramps). Settings come from another thread through
// atomics; the audio path takes no lock and allocates nothing after the first reset.
#pragma once

#include "rnnoise.h"
#include "voice/capture_processing.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace tarvolin::host {

// The level of one frame in dBFS (full scale 32768), -100 for silence.
float frameLevel(std::span<const float> samples);

struct DenoiseSettings
{
    static constexpr std::int32_t kSmart = 2;

    std::int32_t mode = kSmart;   // 0 off, 1 standard, 2 smart; only smart denoises the signal
    bool gate = true;
    bool automatic = true;        // the gate follows the voice probability, else the threshold
    float threshold = -50.0F;     // dBFS at or above which the manual gate opens
};

// Denoises a frame of RNNOISE_FRAME_SIZE samples in place and answers its voice probability.
class NoiseSuppression
{
public:
    virtual ~NoiseSuppression() = default;
    virtual float denoise(float *frame) = 0;
};

// RNNoise on its built-in model; null when it cannot be made.
std::unique_ptr<NoiseSuppression> makeRnnoise();

class Denoiser : public CaptureProcessing
{
public:
    static constexpr int kFrameSamples = RNNOISE_FRAME_SIZE;
    static constexpr std::int32_t kHangFrames = 25;
    using MakeSuppression = std::function<std::unique_ptr<NoiseSuppression>()>;

    // `makeSuppression` is called at the first reset.
    explicit Denoiser(MakeSuppression makeSuppression = &makeRnnoise);
    ~Denoiser() override;
    Denoiser(const Denoiser &) = delete;
    Denoiser &operator=(const Denoiser &) = delete;

    void initialize(int sampleRate, int channels) override;
    void process(int bands, int frames, int bufferSize, float *samples) override;
    void reset(int sampleRate) override;
    void release() override {}

    // One atomic exchange per setting, in the order of the fields.
    void configure(const DenoiseSettings &settings);
    DenoiseSettings settings() const;

    float level() const { return m_level.load(std::memory_order_relaxed); }
    bool isOpen() const { return m_open.load(std::memory_order_relaxed); }
    std::int32_t sampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }
    std::int32_t frameCount() const { return m_frameCount.load(std::memory_order_relaxed); }
    // The audio thread's own state, for tests.
    float gain() const { return m_gain; }
    std::int32_t hang() const { return m_hang; }

private:
    bool holdsVoice(std::int32_t mode, bool gate, bool automatic, float probability, const float *samples);
    void applyGain(float *samples);

    std::atomic<std::int32_t> m_mode{DenoiseSettings::kSmart};
    std::atomic<bool> m_gate{true};
    std::atomic<bool> m_auto{true};
    std::atomic<float> m_threshold{-50.0F};

    std::atomic<float> m_level{-100.0F};
    std::atomic<bool> m_open{false};
    std::atomic<std::int32_t> m_sampleRate{0};
    std::atomic<std::int32_t> m_frameCount{0};

    MakeSuppression m_makeSuppression;
    std::unique_ptr<NoiseSuppression> m_noiseState;
    std::array<float, kFrameSamples> m_scratch{};
    float m_gain = 1.0F;
    std::int32_t m_hang = 0;
};

} // namespace tarvolin::host
