/*
 * Pushes 16-bit mono samples, scaled by the volume, into the device that the current sink opened.
 */
#include "voice/ffi/speaker_playback.h"

#include <QAudioFormat>

#include <algorithm>
#include <cmath>
#include <vector>

SpeakerPlayback::SpeakerPlayback(const QAudioDevice &device, QObject *parent) : QObject(parent)
{
    setDevice(device);
}

void SpeakerPlayback::setDevice(const QAudioDevice &device)
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    // Started without a source, the sink hands out a device of its own to write to; it belongs to
    // that sink, so both are replaced together.
    m_output = m_sink->start();
}

void SpeakerPlayback::play(std::span<const std::int16_t> samples)
{
    if (!m_output)
        return;
    std::vector<std::int16_t> scaled(samples.begin(), samples.end());
    if (m_volume != 1.0) {
        // Held to the 16-bit range: at volume 2 a sample of 20000 becomes 40000 and is written as
        // 32767 instead of wrapping to a negative value.
        for (std::int16_t &sample : scaled)
            sample = std::int16_t(std::clamp(std::lround(sample * m_volume), -32768L, 32767L));
    }
    m_output->write(reinterpret_cast<const char *>(scaled.data()),
                    qint64(scaled.size() * sizeof(std::int16_t)));
}
