#include "voice/ffi/microphone_capture.h"

#include "voice/ffi/capture_chain.h"
#include "voice/media_room.h"

#include <QAudioFormat>


namespace tarvolin {

namespace {

QAudioFormat captureFormat()
{
    QAudioFormat format;
    format.setSampleRate(CaptureChain::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

constexpr qsizetype kFrameBytes = CaptureChain::kFrameSamples * qsizetype(sizeof(std::int16_t));
// Frames taken per wake-up: on a machine slower than the microphone the reading would never end,
// and the thread's loop (a stop, the speaker, a quit) would never get its turn again.
constexpr int kFramesPerTurn = 4;

} // namespace

MicrophoneCapture::MicrophoneCapture(const QAudioDevice &device, FrameSink sink, QObject *parent)
    : QObject(parent), m_source(device, captureFormat()), m_sink(std::move(sink))
{
    if (device.isNull())
        throw MediaError("NotFoundError: no microphone was found");
    // One frame: the sound server hands each 10 ms on as it comes, not in bursts of two.
    m_source.setBufferSize(kFrameBytes);
    m_input = m_source.start();
    if (!m_input || m_source.error() != QAudio::NoError)
        throw MediaError("NotReadableError: Could not start audio source");
    connect(m_input, &QIODevice::readyRead, this, &MicrophoneCapture::readFrames);
}

MicrophoneCapture::~MicrophoneCapture()
{
    m_source.stop();
}

int MicrophoneCapture::bufferMs() const
{
    return int(m_source.bufferSize() * 1000 /
               (CaptureChain::kSampleRate * qsizetype(sizeof(std::int16_t))));
}

void MicrophoneCapture::readFrames()
{
    for (int frames = 0; frames < kFramesPerTurn;) {
        const qint64 read = m_input->read(reinterpret_cast<char *>(m_frame.data()) + m_filled,
                                          kFrameBytes - m_filled);
        if (read <= 0)
            return;
        m_filled += read;
        if (m_filled < kFrameBytes)
            continue;
        m_filled = 0;
        m_sink(m_frame);
        ++frames;
    }
    // The rest after what else waits; the source may tell of it no more once its buffer is full.
    if (m_input->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &MicrophoneCapture::readFrames, Qt::QueuedConnection);
}

} // namespace tarvolin
