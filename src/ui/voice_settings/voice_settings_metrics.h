// Every distance and interval of the voice and keys settings pages, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace voice_settings_metrics {
// The sensitivity meter: 10 high with round ends, −100 dB at the left end and 0 dB at the right.
inline constexpr int meterHeight = 10;
inline constexpr double meterLowestDb = -100.0;
inline constexpr double meterHighestDb = 0.0;
// The microphone check's bar: 8 high with round ends, lit above 5 % of full scale; the start's
// error text shows at most three lines.
inline constexpr int checkBarHeight = 8;
inline constexpr double checkBarLit = 0.05;
inline constexpr int checkErrorLines = 3;
// The threshold slider: one step per decibel.
inline constexpr int thresholdLowest = -100;
inline constexpr int thresholdHighest = 0;
inline constexpr int thresholdPageStep = 10;
// The soundboard volume slider: 0 to 100 % in steps of 5 %.
inline constexpr int volumeSteps = 20;
// The device pickers.
inline constexpr int pickerTitleGap = 6;
// The key caps in a row.
inline constexpr int capGap = 4;
// The binding editor of the keys page.
inline constexpr int bindMinWidth = 150;
inline constexpr int bindMinHeight = 32;
inline constexpr int bindPaddingX = 10;
inline constexpr int bindDot = 6;
inline constexpr int bindGlow = 3;
inline constexpr qreal bindGlowAlpha = 0.25;
inline constexpr int bindRemoveIcon = 16;
inline constexpr int bindSideGap = 6;
// The keys page's rows.
inline constexpr int groupGap = 20;
inline constexpr tokens::TextStyle groupHeading = tokens::labelMedium.withWeight(tokens::semiBold);
}  // namespace voice_settings_metrics

} // namespace tarvolin
