#include "voice/ffi/local_audio.h"

#include "voice/ffi/ffi_log.h"
#include "voice/ffi/microphone_capture.h"

#include <algorithm>
#include <cstdlib>

namespace tarvolin {

FfiLocalAudio::FfiLocalAudio(std::shared_ptr<FfiClient> client, const CaptureOptions &options,
                             const QAudioDevice &device)
    : m_client(std::move(client)), m_chain(*m_client, options)
{
    m_capture = std::make_unique<MicrophoneCapture>(
        device, [this](std::span<std::int16_t> frame) { onFrame(frame); });
}

FfiLocalAudio::~FfiLocalAudio() = default;

void FfiLocalAudio::onFrame(std::span<std::int16_t> frame)
{
    // Called from the capture's signal: nothing thrown may reach the event loop.
    try {
        m_chain.push(frame);
    } catch (const MediaError &error) {
        qCWarning(lcMedia) << "microphone check: a frame was lost:" << error.what();
        return;
    }
    for (const std::int16_t sample : frame)
        m_peak = std::max(m_peak, std::abs(int(sample)));
    if (++m_frames < kFramesPerLevel)
        return;
    const double peak = std::min(1.0, m_peak / 32768.0);
    m_frames = 0;
    m_peak = 0;
    Q_EMIT level(peak);
}

} // namespace tarvolin
