// Every distance, size and fixed colour of the window chrome, by name.
#pragma once

#include "design_system/tokens.h"

#include <QRgb>
#include <QSize>

namespace tarvolin {

namespace title_bar_metrics {
inline constexpr int barHeight = 30;
inline constexpr int titleLeft = 12;
inline constexpr tokens::TextStyle title = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr QSize button{46, 30};
inline constexpr int glyph = 10;
inline constexpr QRgb closeHover = 0xFFE81123;   // the same in every palette
inline constexpr int resizeEdge = 8;
inline constexpr QSize minimumWindow{940, 560};
}  // namespace title_bar_metrics

} // namespace tarvolin
