// Every distance and duration of the floating cards and the message popups, by name.
#pragma once

#include <QColor>

namespace tarvolin {

namespace alerts_metrics {
inline constexpr int cardWidest = 360;
inline constexpr double cardTallest = 0.7;   // of the window's height
inline constexpr int cardRadius = 10;
inline constexpr int entranceMs = 180;
inline constexpr double entranceSlide = 0.08;   // of the card's width, from the right
inline constexpr QColor shadow{0, 0, 0, 0x59};
inline constexpr int shadowBlur = 32;
inline constexpr int shadowDown = 12;
// Room beside and below the cards for their shadows; the shadow fades out within it.
inline constexpr int shadowRoom = 16;

inline constexpr int popupAvatar = 40;
inline constexpr int popupGap = 12;
inline constexpr int popupPadding = 12;
inline constexpr int popupPaddingRight = 4;
inline constexpr int popupPlaceSize = 13;
inline constexpr int popupTextSize = 14;
inline constexpr int popupTextLines = 2;
inline constexpr int popupLineGap = 2;
inline constexpr int stackGap = 8;

inline constexpr int noticeIcon = 16;
inline constexpr int noticeIconGap = 8;
}  // namespace alerts_metrics

} // namespace tarvolin
