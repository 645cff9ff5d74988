// Every distance of the member list, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace members_metrics {
inline constexpr int width = 240;
inline constexpr int rowHeightPx = 40;      // a 32-pixel avatar, 4 pixels above and below
inline constexpr int paddingX = 16;
inline constexpr int paddingY = 4;
inline constexpr int hoverInset = 8;
inline constexpr int labelHeight = 32;
inline constexpr int labelBelow = 6;
inline constexpr int avatarGap = 12;
inline constexpr int textGap = 8;
inline constexpr int ownerIcon = 16;
inline constexpr int voiceIcon = 16;
inline constexpr int voiceGap = 4;
inline constexpr int bottomInset = 12;
inline constexpr int skeletonRows = 8;
inline constexpr int skeletonInset = 16;
inline constexpr qreal offlineOpacity = 0.6;
inline constexpr tokens::TextStyle nameText = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle lineText = tokens::bodySmall;
}  // namespace members_metrics

} // namespace tarvolin
