// Arithmetic on counts that come from the server: a result beyond the 64-bit range stops at its
// end instead of overflowing, so no server number can wrap a badge or make a count vanish.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvolin {

inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// A count narrowed to an int stops at the int's range instead of wrapping (2^32 is no zero).
inline int saturatingInt(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline std::int64_t saturatingSub(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace tarvolin
