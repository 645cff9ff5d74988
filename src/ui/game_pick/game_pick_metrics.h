// Every distance of the room panel and the game pick, by name.
#pragma once

namespace tarvolin::game_pick_metrics {

inline constexpr int panelWidth = 400;
inline constexpr int panelTop = 56;        // below the top of the view that opened it
inline constexpr int panelRight = 12;      // left of that view's right edge
inline constexpr int panelBottom = 12;
inline constexpr int panelLeast = 240;
inline constexpr double sheetShare = 0.8;
inline constexpr int padding = 16;
inline constexpr int gap = 12;
inline constexpr int faceSize = 26;
inline constexpr int faceRing = 2;
inline constexpr int faceStep = 20;
inline constexpr int faceBox = 30;
inline constexpr int maxFaces = 8;
inline constexpr double outOpacity = 0.35;
inline constexpr int rowIcon = 40;
inline constexpr int rowRadius = 7;
inline constexpr int rowPadding = 8;
inline constexpr int markIcon = 14;
inline constexpr int draftIcon = 32;
inline constexpr int smallButton = 32;
inline constexpr int smallPaddingX = 12;
inline constexpr int messageMax = 2000;
inline constexpr int freshDays = 30;

} // namespace tarvolin::game_pick_metrics
