// The echo canceller's stream delay: from a frame of the mix going to the echo reference until
// its echo reaches the chain, that is how much of what the mix handed the speaker it has not
// played yet (its own buffer and the sound server's), plus what the microphone's buffer holds.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tarvolin {

// The module takes no longer delay.
inline constexpr int kMostEchoDelayMs = 500;

// `handedUSecs`: the mix's samples handed to the speaker since it started, as time;
// `playedUSecs`: how much of it the speaker has played; `captureBufferMs`: the microphone's buffer.
constexpr int echoStreamDelayMs(std::int64_t handedUSecs, std::int64_t playedUSecs,
                                int captureBufferMs)
{
    const std::int64_t unplayed = std::max<std::int64_t>(0, handedUSecs - playedUSecs);
    const std::int64_t delayMs = (unplayed + 500) / 1000 + std::max(0, captureBufferMs);
    return int(std::min<std::int64_t>(delayMs, kMostEchoDelayMs));
}

} // namespace tarvolin
