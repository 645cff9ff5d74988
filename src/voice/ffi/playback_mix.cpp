#include "voice/ffi/playback_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvolin {

PlaybackMix::PlaybackMix(Reverse reverse, QObject *parent)
    : QIODevice(parent), m_reverse(std::move(reverse))
{
    m_frame.reserve(kFrameSamples);
    // Unbuffered: the sink reads what it plays, no more, so the voice stays near live.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PlaybackMix::push(std::uint64_t stream, std::span<const std::int16_t> samples)
{
    std::deque<std::int16_t> &queued = m_streams[stream].queued;
    queued.insert(queued.end(), samples.begin(), samples.end());
    if (queued.size() > kMaxQueuedSamples)
        queued.erase(queued.begin(),
                     queued.begin() + std::ptrdiff_t(queued.size() - kMaxQueuedSamples));
}

void PlaybackMix::setVolume(std::uint64_t stream, double volume)
{
    m_streams[stream].volume = std::clamp(volume, 0.0, 2.0);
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
    std::vector<std::int16_t> mix(count);
    std::vector<double> sum(count, 0.0);
    for (auto &[id, stream] : m_streams) {
        const std::size_t taken = std::min(count, stream.queued.size());
        for (std::size_t i = 0; i < taken; ++i)
            sum[i] += stream.queued[i] * stream.volume;
        stream.queued.erase(stream.queued.begin(), stream.queued.begin() + std::ptrdiff_t(taken));
    }
    for (std::size_t i = 0; i < count; ++i) {
        mix[i] = std::int16_t(std::clamp(std::lround(sum[i]), -32768L, 32767L));
        m_frame.push_back(mix[i]);
        if (m_frame.size() == std::size_t(kFrameSamples)) {
            if (m_reverse)
                m_reverse(m_frame);
            m_frame.clear();
        }
    }
    std::memcpy(data, mix.data(), count * sizeof(std::int16_t));
    return qint64(count * sizeof(std::int16_t));
}

} // namespace tarvolin
