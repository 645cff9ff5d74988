// What happens to each 10 ms frame of the microphone: the audio processing module works on our
// buffer in place (echo, gain, high-pass, noise, as the capture options say), the capture
// post-processing stage (the host's denoiser) when one is set, then the frame goes into the media
// client's audio source, which the published track sends.
#pragma once

#include "voice/ffi/ffi_handle.h"
#include "voice/media_room.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace tarvolin {

class CaptureProcessing;
class FfiClient;

class CaptureChain
{
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kFrameSamples = kSampleRate / 100;   // mono

    // Makes the module and the source; throws MediaError when the library refuses.
    CaptureChain(FfiClient &client, const CaptureOptions &options);
    ~CaptureChain();
    CaptureChain(const CaptureChain &) = delete;
    CaptureChain &operator=(const CaptureChain &) = delete;

    // A new module with other options; the source, and so the track on it, stays.
    void reconfigure(const CaptureOptions &options);
    // One frame of kFrameSamples samples, changed in place by the module.
    void push(std::span<std::int16_t> frame);
    // 10 ms of what the speakers play: the far end that echo cancellation takes out of the next
    // frames. Changed in place.
    void reverse(std::span<std::int16_t> frame);
    // How much later than its echo reference the speakers play a frame.
    void setStreamDelay(int milliseconds);
    const FfiHandle &source() const { return m_source; }
    // Seconds of samples pushed so far; read from any thread.
    double pushedSeconds() const { return double(m_pushed.load()) / kSampleRate; }

private:
    static FfiHandle newModule(FfiClient &client, const CaptureOptions &options);
    void postProcess(std::span<std::int16_t> frame);

    FfiClient &m_client;
    FfiHandle m_apm;
    FfiHandle m_source;
    std::atomic<std::int64_t> m_pushed{0};
    // The stage this chain set up while it held it, and the frame in the stage's float form.
    CaptureProcessing *m_stage = nullptr;
    std::array<float, kFrameSamples> m_samples{};
};

} // namespace tarvolin
