// The timings and the shared measures of the loading placeholders.
#pragma once

#include <QtGlobal>

namespace tarvolin {

namespace skeleton_metrics {
inline constexpr int delayMs = 150;    // a load shorter than this never shows bones
inline constexpr int slowMs = 4000;    // connecting longer than this shows the notice
inline constexpr int noticeFadeMs = 180;
inline constexpr qreal boneRadius = 5;
inline constexpr qreal roundRadius = 7;   // the larger bones and the boxes
inline constexpr qreal padding = 16;
inline constexpr int naturalListWidth = 600;    // the width a message list lays out at unbounded
inline constexpr int naturalPanelWidth = 480;   // the same for cards and pictures
}  // namespace skeleton_metrics

} // namespace tarvolin
