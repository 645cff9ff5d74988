/*
 * Turns a sound's part into its display time: 1000 to 1250.7 is truncated to 250, then raised to
 * 300.
 */
#include "state/store/sound_play.h"

#include <algorithm>
#include <cmath>

namespace tarvolin {

std::chrono::milliseconds soundPlayLength(double startMs, double endMs)
{
    const double length = std::clamp(std::trunc(endMs - startMs), 300.0, 5000.0);
    return std::chrono::milliseconds(static_cast<long long>(length));
}

} // namespace tarvolin
