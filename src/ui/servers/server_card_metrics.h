// Every distance of the server card and the join-by-invite dialog, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin::server_card_metrics {

inline constexpr int coverHeight = 148;
inline constexpr int bodySide = 24;
inline constexpr int bodyTop = 50;   // room for the icon over the band
inline constexpr int bodyGap = 8;
inline constexpr int countsGap = 4;   // before the counts strip and the main button
inline constexpr int iconTop = 100;
inline constexpr int icon = 84;
inline constexpr int iconRing = 6;
inline constexpr qreal iconBoneRadius = 25.2;
inline constexpr qreal iconRingRadius = 31.2;
inline constexpr int closeInset = 12;
inline constexpr int closeSize = 32;
inline constexpr int closeRadius = 5;
inline constexpr int closeIcon = 20;
inline constexpr int closeShade = 115;   // black at 45 %
inline constexpr int radius = 10;
inline constexpr int boneRadius = 5;
inline constexpr int wideBoneRadius = 7;
inline constexpr int wideBoneHeight = 46;
inline constexpr int aboutLines = 3;
inline constexpr qreal headingSpacing = 0.5;
// The counts strip.
inline constexpr int stripRadius = 7;
inline constexpr int stripAcross = 12;
inline constexpr int stripDown = 8;
inline constexpr int stripGap = 8;
inline constexpr int stripWordsGap = 6;
inline constexpr int plainGap = 16;
inline constexpr int face = 24;
inline constexpr int faceRing = 2;
inline constexpr int faceStep = 20;
inline constexpr int facesShown = 5;
inline constexpr int dot = 8;
inline constexpr int dotGap = 6;
inline constexpr int voiceIcon = 16;
inline constexpr int voiceGap = 4;
inline constexpr int noteIcon = 16;
// The join-by-invite dialog.
inline constexpr int dialogWidth = 420;
inline constexpr int mainButtonHeight = 48;

inline constexpr tokens::TextStyle heading = tokens::bodySmall.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle name = tokens::titleLarge.withWeight(tokens::bold);
inline constexpr tokens::TextStyle about = tokens::labelLarge;
inline constexpr tokens::TextStyle counts = tokens::bodySmall;

} // namespace tarvolin::server_card_metrics
