// Every distance and text style of the reactions dialog and the reaction tip, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace reactions_metrics {
// A reaction's face: a character at 0.9 of the size; a server emoji not in the server as its name.
inline constexpr qreal faceText = 0.9;
inline constexpr int missingEmojiText = 13;
inline constexpr int dialogWidth = 520;
inline constexpr int radius = 10;
inline constexpr tokens::TextStyle title = tokens::dialogTitle;
inline constexpr int padding = 16;
inline constexpr int closeSize = 32;
inline constexpr int closeIcon = 16;
inline constexpr int bodyHeight = 320;
inline constexpr int tabColumn = 112;
inline constexpr int tabGapWide = 2;
inline constexpr int tabGapNarrow = 4;
inline constexpr int tabHeightWide = 36;
inline constexpr int tabHeightNarrow = 40;
inline constexpr int tabRadius = 5;
inline constexpr int tabFace = 18;
inline constexpr int tabGap = 8;
inline constexpr int tabBar = 3;
inline constexpr tokens::TextStyle count = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr int handleWidth = 36;
inline constexpr int handleHeight = 4;
inline constexpr int handleRadius = 2;
inline constexpr int listMaxNarrow = 360;
inline constexpr int listPadding = 8;
inline constexpr int listBottomNarrow = 20;
inline constexpr int rowHeightWide = 44;
inline constexpr int rowHeightNarrow = 48;
inline constexpr int rowAvatar = 32;
inline constexpr int rowGap = 12;
inline constexpr tokens::TextStyle name = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle username = tokens::bodySmall;
inline constexpr int boneWidth = 120;
inline constexpr int boneHeight = 12;
inline constexpr int placeholderRows = 3;

// The tip.
inline constexpr int tipDelayMs = 500;
inline constexpr int tipRadius = 7;
inline constexpr int tipMaxWidth = 260;
inline constexpr int tipFace = 28;
inline constexpr int tipPadding = 10;
inline constexpr int tipShadowY = 6;
inline constexpr int tipShadowBlur = 16;
inline constexpr qreal tipShadowAlpha = 0.4;
inline constexpr tokens::TextStyle tipText = tokens::bodySmall.withWeight(tokens::semiBold);
}  // namespace reactions_metrics

} // namespace tarvolin
