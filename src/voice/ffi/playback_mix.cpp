/*
 * Each read by the sink drives the work: the streams' waiting samples are summed, rounded to 16
 * bits and also gathered into frames for the echo reference. Writers share ownership of a stream's
 * ring, so they need not touch the map. Asking for a ring or setting a volume makes the ring if
 * none exists, so either may come first.
 */
#include "voice/ffi/playback_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvolin {

PlaybackMix::PlaybackMix(Reverse reverse, QObject *parent)
    : QIODevice(parent), m_reverse(std::move(reverse))
{
    m_frame.reserve(kFrameSamples);
    m_sum.reserve(std::size_t(kSampleRate) / 10);
    // Unbuffered: the sink reads what it plays, no more, so the voice stays near live.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

std::shared_ptr<AudioRing> PlaybackMix::ring(std::uint64_t stream)
{
    std::shared_ptr<AudioRing> &found = m_streams[stream];
    if (!found)
        found = std::make_shared<AudioRing>();
    return found;
}

void PlaybackMix::add(std::uint64_t stream, std::shared_ptr<AudioRing> ring)
{
    // Replaces a ring already held for this stream, and the volume set on that one goes with it.
    m_streams[stream] = std::move(ring);
}

void PlaybackMix::push(std::uint64_t stream, std::span<const std::int16_t> samples)
{
    ring(stream)->write(samples);
}

void PlaybackMix::setVolume(std::uint64_t stream, double volume)
{
    ring(stream)->setVolume(std::clamp(volume, 0.0, 2.0));
}

void PlaybackMix::remove(std::uint64_t stream)
{
    m_streams.erase(stream);
}

qint64 PlaybackMix::bytesAvailable() const
{
    // Silence is always there to be read.
    return kFrameSamples * qint64(sizeof(std::int16_t)) + QIODevice::bytesAvailable();
}

qint64 PlaybackMix::readData(char *data, qint64 maxSize)
{
    const auto count = std::size_t(maxSize) / sizeof(std::int16_t);
    m_sum.assign(count, 0.0);
    for (auto &[id, stream] : m_streams) {
        const std::size_t queued = stream->available(kMaxQueuedSamples);
        stream->dropStanding(queued, count, count, kStandingWindowSamples);
        stream->takeInto(m_sum, stream->volume());
    }
    auto *out = reinterpret_cast<std::int16_t *>(data);
    for (std::size_t i = 0; i < count; ++i) {
        // Limited only after all streams are summed: 30000 and 10000 make 40000, which goes out as
        // 32767 instead of wrapping negative.
        const auto sample = std::int16_t(std::clamp(std::lround(m_sum[i]), -32768L, 32767L));
        std::memcpy(out + i, &sample, sizeof sample);
        m_frame.push_back(sample);
        ++m_handed;   // counted as it goes, so the echo reference below knows its own place
        // Pulls need not match frames: from an empty frame, 700 samples complete one of 480 and
        // leave 220 for the next pull.
        if (m_frame.size() == std::size_t(kFrameSamples)) {
            if (m_reverse)
                m_reverse(m_frame);
            m_frame.clear();
        }
    }
    return qint64(count * sizeof(std::int16_t));
}

} // namespace tarvolin
