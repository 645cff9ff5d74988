#include "voice/ffi/call_audio.h"

#include "voice/ffi/capture_chain.h"
#include "voice/ffi/echo_delay.h"
#include "voice/ffi/ffi_log.h"
#include "voice/ffi/microphone_capture.h"
#include "voice/ffi/playback_mix.h"
#include "voice/ffi/sink_release.h"

#include <QAudioFormat>
#include <QThread>

#include <QCoroSignal>

namespace tarvolin {

namespace {

// How often the echo reference's delay is measured again: every half second of playback.
constexpr int kDelayFrames = 50;
constexpr std::chrono::milliseconds kStartTimeout{10000};
constexpr int kSpeakerBufferMs = 45;

} // namespace

CallAudio::CallAudio(QThread *mediaThread)
{
    moveToThread(mediaThread);
}

CallAudio::~CallAudio()
{
    m_capture.reset();
    letSinkGo(std::move(m_speaker));
}

void CallAudio::play(std::uint64_t stream, std::shared_ptr<AudioRing> ring, QAudioDevice output)
{
    QMetaObject::invokeMethod(
        this,
        [this, stream, ring = std::move(ring), output] {
            if (!m_speaker)
                m_output = output;
            startSpeaker();
            m_mix->add(stream, ring);
        },
        Qt::QueuedConnection);
}

void CallAudio::stop(std::uint64_t stream)
{
    QMetaObject::invokeMethod(
        this,
        [this, stream] {
            if (m_mix)
                m_mix->remove(stream);
        },
        Qt::QueuedConnection);
}

void CallAudio::setOutput(QAudioDevice output)
{
    QMetaObject::invokeMethod(
        this,
        [this, output] {
            m_output = output;
            if (!m_speaker)
                return;
            letSinkGo(std::move(m_speaker));
            startSpeaker();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> CallAudio::startMicrophone(std::shared_ptr<CaptureChain> chain, QAudioDevice input)
{
    // Named: a temporary in the awaited expression would be destroyed twice by this compiler.
    std::function<void()> start = [this, chain = std::move(chain), input] {
        m_chain = chain;
        m_delayMs = -1;   // a new module is told the delay anew
        try {
            startCapture(input);
        } catch (const MediaError &) {
            m_chain.reset();
            throw;
        }
    };
    co_await startOnMediaThread(this, std::move(start));
}

void CallAudio::stopMicrophone()
{
    QMetaObject::invokeMethod(
        this, [this] { m_capture.reset(); }, Qt::QueuedConnection);
}

void CallAudio::dropMicrophone()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_capture.reset();
            m_chain.reset();
        },
        Qt::QueuedConnection);
}

void CallAudio::restartMicrophone(std::optional<CaptureOptions> options, QAudioDevice input)
{
    QMetaObject::invokeMethod(
        this,
        [this, options, input] {
            try {
                if (m_chain && options) {
                    m_chain->reconfigure(*options);
                    m_delayMs = -1;
                }
                if (m_capture) {
                    m_capture.reset();
                    startCapture(input);
                }
            } catch (const MediaError &error) {
                qCWarning(lcMedia) << "microphone: it did not start again:" << error.what();
            }
        },
        Qt::QueuedConnection);
}

void CallAudio::dispose()
{
    deleteLater();
}

void CallAudio::startSpeaker()
{
    if (!m_mix)
        m_mix = std::make_unique<PlaybackMix>(
            [this](std::span<std::int16_t> frame) { echoReference(frame); });
    if (m_speaker)
        return;
    QAudioFormat format;
    format.setSampleRate(PlaybackMix::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_speaker = std::make_unique<QAudioSink>(m_output, format);
    m_handedAtStart = m_mix->handedSamples();
    // A short buffer: what it holds is heard that much later.
    m_speaker->setBufferSize(kSpeakerBufferMs * PlaybackMix::kSampleRate / 1000 * 2);
    m_speaker->start(m_mix.get());
}

void CallAudio::startCapture(QAudioDevice input)
{
    CaptureChain *chain = m_chain.get();
    // Called from the capture's signal: nothing thrown may reach the event loop.
    const auto push = [chain](std::span<std::int16_t> frame) {
        try {
            chain->push(frame);
        } catch (const MediaError &error) {
            qCWarning(lcMedia) << "microphone: a frame was lost:" << error.what();
        }
    };
    m_capture = std::make_unique<MicrophoneCapture>(input, push);
}

void CallAudio::echoReference(std::span<std::int16_t> frame)
{
    if (!m_chain)
        return;
    // Called from the sink's pull: nothing thrown may reach the event loop.
    try {
        // The frame is heard when the speaker has played all it was handed before it, and its
        // echo reaches the chain after the microphone's buffer: the module must know to match it.
        if (m_speaker && ++m_sinceDelay >= kDelayFrames) {
            m_sinceDelay = 0;
            const std::int64_t handed = m_mix->handedSamples() - m_handedAtStart;
            const int delayMs = echoStreamDelayMs(handed * 1000000 / PlaybackMix::kSampleRate,
                                                  m_speaker->processedUSecs(),
                                                  m_capture ? m_capture->bufferMs() : 0);
            if (delayMs != m_delayMs) {
                m_delayMs = delayMs;
                m_chain->setStreamDelay(delayMs);
            }
        }
        m_chain->reverse(frame);
    } catch (const MediaError &error) {
        qCWarning(lcMedia) << "microphone: the echo reference was lost:" << error.what();
    }
}

QCoro::Task<> startOnMediaThread(QObject *context, std::function<void()> start)
{
    auto answer = std::make_shared<AudioAnswer>();
    QMetaObject::invokeMethod(
        context,
        [answer, start = std::move(start)]() mutable {
            std::string error;
            try {
                start();
            } catch (const MediaError &failure) {
                error = failure.what();
            }
            // The answer lives on the UI thread and must be let go there: this thread keeps no
            // hold of it once the reply is posted, or the last hold could delete it from here
            // while the UI thread's loop is delivering events to it.
            AudioAnswer *target = answer.get();
            QMetaObject::invokeMethod(
                target, [answer = std::move(answer), error] { answer->give(error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!co_await qCoro(answer.get(), &AudioAnswer::given, kStartTimeout))
        throw MediaError("NotReadableError: the microphone did not start in time");
    if (!answer->error.empty())
        throw MediaError(answer->error);
}

} // namespace tarvolin
