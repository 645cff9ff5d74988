// The remote audio of a room mixed into one output: each stream's samples wait in its own ring,
// and the speaker's sink pulls the mix (48 kHz mono 16-bit), each stream at its own volume from
// 0 to 2. Every 10 ms of the mix also goes to `reverse`, the far end that echo cancellation
// needs. Read on one thread; its rings are written from any one thread each.
#pragma once

#include "voice/ffi/audio_ring.h"

#include <QIODevice>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace tarvolin {

class PlaybackMix : public QIODevice
{
    Q_OBJECT

public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kFrameSamples = kSampleRate / 100;
    // A stream further behind than this loses its oldest samples: late voice is worse than lost.
    static constexpr std::size_t kMaxQueuedSamples = kSampleRate * 6 / 100;
    // A stream that has always had more than a pull waiting for this long is late for good (what
    // piled up while the speaker started stays, as the two go at one pace): the surplus goes.
    static constexpr std::size_t kStandingWindowSamples = kSampleRate / 2;

    using Reverse = std::function<void(std::span<std::int16_t> frame)>;

    explicit PlaybackMix(Reverse reverse, QObject *parent = nullptr);

    // The ring of `stream`, made at the first ask; kept until `remove`.
    std::shared_ptr<AudioRing> ring(std::uint64_t stream);
    void add(std::uint64_t stream, std::shared_ptr<AudioRing> ring);
    // Writes into the stream's ring, as its writer would.
    void push(std::uint64_t stream, std::span<const std::int16_t> samples);
    void setVolume(std::uint64_t stream, double volume);
    void remove(std::uint64_t stream);

    // Samples handed to the sink so far.
    std::int64_t handedSamples() const { return m_handed; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    // Always answers in full, with silence where no stream has samples, so the sink keeps going.
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::unordered_map<std::uint64_t, std::shared_ptr<AudioRing>> m_streams;
    std::vector<double> m_sum;               // grows to the largest pull, then stays
    std::vector<std::int16_t> m_frame;       // the part of the next 10 ms of the mix made so far
    Reverse m_reverse;
    std::int64_t m_handed = 0;
};

} // namespace tarvolin
