#include "api/models/sound_times.h"

#include "api/json_value.h"
#include "api/saturating.h"

#include <algorithm>

namespace tarvolin {

std::int64_t soundTimeMs(const JsonValue &v)
{
    if (v.isInteger())
        return std::clamp<std::int64_t>(v.integer(), 0, kSoundLongestMs);
    // Clamped before the cut: a real far past the 64-bit range is only a long time.
    return std::int64_t(std::clamp(v.real(), 0.0, double(kSoundLongestMs)));
}

std::int64_t soundPartMs(std::int64_t startMs, std::int64_t endMs)
{
    return std::clamp<std::int64_t>(saturatingSub(endMs, startMs), 0, kSoundLongestMs);
}

} // namespace tarvolin
