// Every distance of the main window's frame and rail, by name.
#pragma once

namespace tarvolin {

namespace shell_metrics {
inline constexpr int railWidth = 72;
inline constexpr int railTop = 12;
inline constexpr int railIcon = 48;
inline constexpr int railGap = 8;                     // below each item
inline constexpr int railStep = railIcon + railGap;
inline constexpr int railIconRadius = 14;
inline constexpr int railDividerSlot = 1;
inline constexpr int railDividerBelow = 8;
inline constexpr int railDividerInset = 20;
inline constexpr int addIcon = 24;
inline constexpr int pillWidth = 4;
inline constexpr int pillRadius = 4;
inline constexpr int pillSelected = 36;
inline constexpr int pillUnread = 8;
inline constexpr int pillMs = 180;
inline constexpr int badgeRight = 8;
inline constexpr int badgeRing = 3;

inline constexpr int sidebarWidth = 280;
inline constexpr int frameRadius = 10;
inline constexpr int meCardWidth = 353;
// The height the own-account card covers at the bottom while no voice is under way.
inline constexpr int meCardRoom = 80;

inline constexpr int cardsTop = 60;
inline constexpr int cardsSide = 16;
inline constexpr int cardsGap = 8;
inline constexpr int ringInset = 16;
inline constexpr int ringWidth = 360;   // a floating card's widest
}  // namespace shell_metrics

} // namespace tarvolin
