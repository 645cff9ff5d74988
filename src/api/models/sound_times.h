// The times of a sound the server sends (a duration, a start, an end), read within the longest
// sound a server keeps, so that no sum or difference of them can overflow and no loop over them
// can run away.
#pragma once

#include <cstdint>

namespace tarvolin {

class JsonValue;

inline constexpr std::int64_t kSoundLongestMs = 30'000;

// A sound time in milliseconds from the server, truncated and brought within 0..kSoundLongestMs;
// fails for anything but a number.
std::int64_t soundTimeMs(const JsonValue &v);
// How long the part from `startMs` to `endMs` plays: their difference, which never overflows,
// within 0..kSoundLongestMs.
std::int64_t soundPartMs(std::int64_t startMs, std::int64_t endMs);

} // namespace tarvolin
