// The microphone check's track on the media client: the microphone captured through the same
// processing chain as a call's, its level told every 50 ms, nothing published.
#pragma once

#include "voice/ffi/capture_chain.h"
#include "voice/media_room.h"

#include <QAudioDevice>

#include <cstdint>
#include <memory>
#include <span>

namespace tarvolin {

class FfiClient;
class MicrophoneCapture;

class FfiLocalAudio : public LocalAudio
{
    Q_OBJECT

public:
    static constexpr int kFramesPerLevel = 5;

    // Starts capturing at once; throws MediaError as the capture and the chain do.
    FfiLocalAudio(std::shared_ptr<FfiClient> client, const CaptureOptions &options,
                  const QAudioDevice &device);
    ~FfiLocalAudio() override;

private:
    void onFrame(std::span<std::int16_t> frame);

    std::shared_ptr<FfiClient> m_client;   // outlives the chain made on it
    CaptureChain m_chain;
    int m_frames = 0;
    int m_peak = 0;
    std::unique_ptr<MicrophoneCapture> m_capture;
};

} // namespace tarvolin
