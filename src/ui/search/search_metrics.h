// Every distance and text style of the message search dialog, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace search_metrics {
inline constexpr int dialogWidth = 640;
inline constexpr qreal dialogAlignY = -0.4;    // above the centre of the window
inline constexpr int padding = 16;
inline constexpr int gap = 8;
inline constexpr int resultsMaxHeight = 440;
inline constexpr int fieldIcon = 18;
inline constexpr int chipAvatar = 18;
inline constexpr int chipMaxText = 160;
inline constexpr int chipRadius = 5;
inline constexpr int chipClose = 20;
inline constexpr int chipHeight = 26;
inline constexpr int chipCloseIcon = 14;
inline constexpr int fieldChipLeft = 30;   // after the search icon
inline constexpr qreal chipUsernameOpacity = 0.75;
inline constexpr int menuAvatar = 24;

// One hit row.
inline constexpr int rowPaddingX = 12;
inline constexpr int rowPaddingY = 10;
inline constexpr int rowAvatar = 32;
inline constexpr int rowAvatarGap = 12;
inline constexpr int rowLineGap = 2;
inline constexpr int rowTextLines = 3;
inline constexpr tokens::TextStyle author = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle details = tokens::labelMedium;
inline constexpr tokens::TextStyle text = tokens::labelLarge;
inline constexpr tokens::TextStyle note = tokens::labelLarge;
inline constexpr tokens::TextStyle smallText = tokens::labelMedium;
inline constexpr int markWeight = 600;
}  // namespace search_metrics

} // namespace tarvolin
