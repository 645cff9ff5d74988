// The microphone check's track on the media client: the microphone captured through the same
// processing chain as a call's, on the media thread, its level told every 50 ms, nothing
// published.
#pragma once

#include "voice/media_room.h"

#include <QAudioDevice>

#include <QCoroTask>

#include <memory>

namespace tarvolin {

class FfiClient;
class LocalCapture;

class FfiLocalAudio : public LocalAudio
{
    Q_OBJECT

public:
    static constexpr int kFramesPerLevel = 5;

    // Starts capturing `device` on the media thread; throws MediaError as the capture and the
    // chain do.
    static QCoro::Task<std::unique_ptr<FfiLocalAudio>> open(std::shared_ptr<FfiClient> client,
                                                            CaptureOptions options,
                                                            QAudioDevice device);
    // Ends the capture; what it holds goes on the media thread.
    ~FfiLocalAudio() override;

    // Seconds of samples captured so far.
    double capturedSeconds() const;

private:
    FfiLocalAudio(std::shared_ptr<FfiClient> client, const CaptureOptions &options);

    std::shared_ptr<FfiClient> m_client;   // outlives the chain made on it
    LocalCapture *m_capture = nullptr;     // lives on the media thread
};

} // namespace tarvolin
