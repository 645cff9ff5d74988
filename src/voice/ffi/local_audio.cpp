#include "voice/ffi/local_audio.h"

#include "voice/ffi/call_audio.h"
#include "voice/ffi/capture_chain.h"
#include "voice/ffi/ffi_client.h"
#include "voice/ffi/ffi_log.h"
#include "voice/ffi/microphone_capture.h"

#include <algorithm>
#include <cstdlib>

namespace tarvolin {

// On the media thread: the capture into the chain, and the peak of every stretch told.
class LocalCapture : public QObject
{
    Q_OBJECT

public:
    explicit LocalCapture(std::unique_ptr<CaptureChain> chain) : m_chain(std::move(chain)) {}

    void start(const QAudioDevice &device)
    {
        m_capture = std::make_unique<MicrophoneCapture>(
            device, [this](std::span<std::int16_t> frame) { onFrame(frame); });
    }
    double pushedSeconds() const { return m_chain->pushedSeconds(); }

Q_SIGNALS:
    void level(double peak);

private:
    void onFrame(std::span<std::int16_t> frame)
    {
        // Called from the capture's signal: nothing thrown may reach the event loop.
        try {
            m_chain->push(frame);
        } catch (const MediaError &error) {
            qCWarning(lcMedia) << "microphone check: a frame was lost:" << error.what();
            return;
        }
        for (const std::int16_t sample : frame)
            m_peak = std::max(m_peak, std::abs(int(sample)));
        if (++m_frames < FfiLocalAudio::kFramesPerLevel)
            return;
        const double peak = std::min(1.0, m_peak / 32768.0);
        m_frames = 0;
        m_peak = 0;
        Q_EMIT level(peak);
    }

    std::unique_ptr<CaptureChain> m_chain;
    int m_frames = 0;
    int m_peak = 0;
    std::unique_ptr<MicrophoneCapture> m_capture;   // goes before the chain it pushes into
};

FfiLocalAudio::FfiLocalAudio(std::shared_ptr<FfiClient> client, const CaptureOptions &options)
    : m_client(std::move(client))
{
    m_capture = new LocalCapture(std::make_unique<CaptureChain>(*m_client, options));
    m_capture->moveToThread(m_client->mediaThread());
    connect(m_capture, &LocalCapture::level, this, &LocalAudio::level);
}

QCoro::Task<std::unique_ptr<FfiLocalAudio>>
FfiLocalAudio::open(std::shared_ptr<FfiClient> client, CaptureOptions options, QAudioDevice device)
{
    std::unique_ptr<FfiLocalAudio> audio(new FfiLocalAudio(std::move(client), options));
    LocalCapture *capture = audio->m_capture;
    // Named: a temporary in the awaited expression would be destroyed twice by this compiler.
    std::function<void()> start = [capture, device] { capture->start(device); };
    co_await startOnMediaThread(capture, std::move(start));
    co_return audio;
}

FfiLocalAudio::~FfiLocalAudio()
{
    disconnect(m_capture, nullptr, this, nullptr);
    m_capture->deleteLater();
}

double FfiLocalAudio::capturedSeconds() const
{
    return m_capture->pushedSeconds();
}

} // namespace tarvolin

#include "local_audio.moc"
