// The samples of one remote audio stream on their way to the speaker: written by the library's
// thread that hands the stream's frames over, read by the media thread's mix. One writer and one
// reader, no lock; its memory is taken once. A writer that finds it full loses what does not fit.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace tarvolin {

class AudioRing
{
public:
    // Room for 0.68 s at 48 kHz, far more than the mix lets a stream fall behind.
    static constexpr std::size_t kCapacity = 32768;

    AudioRing() : m_samples(std::make_unique<std::int16_t[]>(kCapacity)) {}

    // Writer's side.
    void write(std::span<const std::int16_t> samples)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        const std::size_t head = m_head.load(std::memory_order_acquire);
        const std::size_t count = std::min(samples.size(), kCapacity - (tail - head));
        for (std::size_t i = 0; i < count; ++i)
            m_samples[(tail + i) & (kCapacity - 1)] = samples[i];
        m_tail.store(tail + count, std::memory_order_release);
    }

    // Reader's side: how many are there, leaving out the oldest beyond `most`.
    std::size_t available(std::size_t most)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        const std::size_t queued = m_tail.load(std::memory_order_acquire) - head;
        if (queued <= most)
            return queued;
        m_head.store(head + (queued - most), std::memory_order_release);
        return most;
    }
    // Reader's side: lets go of a standing queue. Each read tells what it found waiting; once a
    // stretch of reads of `window` samples in all has always found more than `keep`, the oldest
    // of the fewest found beyond `keep` go, so a lag that never drains is cut once, and a burst
    // that drains is left alone.
    void dropStanding(std::size_t queued, std::size_t pulled, std::size_t keep, std::size_t window)
    {
        m_fewestQueued = std::min(m_fewestQueued, queued);
        m_readSinceDrop += pulled;
        if (m_readSinceDrop < window)
            return;
        if (m_fewestQueued > keep) {
            const std::size_t head = m_head.load(std::memory_order_relaxed);
            m_head.store(head + (m_fewestQueued - keep), std::memory_order_release);
        }
        m_fewestQueued = SIZE_MAX;
        m_readSinceDrop = 0;
    }
    // Adds up to `sum.size()` samples at `volume` into `sum` and takes them; returns how many.
    std::size_t takeInto(std::span<double> sum, double volume)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        const std::size_t queued = m_tail.load(std::memory_order_acquire) - head;
        const std::size_t count = std::min(queued, sum.size());
        for (std::size_t i = 0; i < count; ++i)
            sum[i] += m_samples[(head + i) & (kCapacity - 1)] * volume;
        m_head.store(head + count, std::memory_order_release);
        return count;
    }

    // Either side.
    void setVolume(double volume) { m_volume.store(volume, std::memory_order_relaxed); }
    double volume() const { return m_volume.load(std::memory_order_relaxed); }

private:
    std::unique_ptr<std::int16_t[]> m_samples;
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
    std::atomic<double> m_volume{1.0};
    // The reader's own.
    std::size_t m_fewestQueued = SIZE_MAX;
    std::size_t m_readSinceDrop = 0;
};

} // namespace tarvolin
