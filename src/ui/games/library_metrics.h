// The distances and text styles that the game library window's parts share.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin::library_metrics {

inline constexpr int framedWidth = 1000;
inline constexpr int framedHeight = 820;
inline constexpr int framedInset = 40;
inline constexpr qreal framedRadius = 16;
inline constexpr int fieldHeight = 40;
inline constexpr tokens::TextStyle title{20, 1.3, tokens::bold};
inline constexpr tokens::TextStyle subtitle{13, 1.35, tokens::regular};
inline constexpr tokens::TextStyle small{12, 1.35, tokens::regular};
inline constexpr tokens::TextStyle count{14, 1.35, tokens::bold};

// The body's side margin.
inline constexpr int side(bool compact) { return compact ? 16 : 24; }

} // namespace tarvolin::library_metrics
