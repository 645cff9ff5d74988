// The size the app's window opens at on a first start; the first-frame benchmark's yardsticks
// open at it too, so that each pays for the same pixels.
#pragma once

#include <QSize>

namespace tarvolin {

inline constexpr QSize firstWindowSize{1280, 800};

} // namespace tarvolin
