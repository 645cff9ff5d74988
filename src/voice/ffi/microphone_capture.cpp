#include "voice/ffi/microphone_capture.h"

#include "voice/ffi/capture_chain.h"
#include "voice/media_room.h"

#include <QAudioFormat>

#include <vector>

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

} // namespace

MicrophoneCapture::MicrophoneCapture(const QAudioDevice &device, FrameSink sink, QObject *parent)
    : QObject(parent), m_source(device, captureFormat()), m_sink(std::move(sink))
{
    if (device.isNull())
        throw MediaError("NotFoundError: no microphone was found");
    m_source.setBufferSize(4 * kFrameBytes);
    m_input = m_source.start();
    if (!m_input || m_source.error() != QAudio::NoError)
        throw MediaError("NotReadableError: Could not start audio source");
    connect(m_input, &QIODevice::readyRead, this, &MicrophoneCapture::readFrames);
}

MicrophoneCapture::~MicrophoneCapture()
{
    m_source.stop();
}

void MicrophoneCapture::readFrames()
{
    m_pending += m_input->readAll();
    std::vector<std::int16_t> frame(CaptureChain::kFrameSamples);
    qsizetype offset = 0;
    for (; m_pending.size() - offset >= kFrameBytes; offset += kFrameBytes) {
        std::memcpy(frame.data(), m_pending.constData() + offset, kFrameBytes);
        m_sink(frame);
    }
    m_pending.remove(0, offset);
}

} // namespace tarvolin
