// Every distance and text style of the quick switcher, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace switcher_metrics {

// The dialog.
inline constexpr int dialogWidth = 560;
inline constexpr int dialogPadding = 16;
inline constexpr int dialogGap = 8;
inline constexpr int windowInset = 16;   // kept free around the dialog on small windows
inline constexpr qreal dialogRise = 0.25;   // of the free height above it: halfway to the top
inline constexpr int searchIcon = 20;
inline constexpr int searchIconGap = 8;
inline constexpr tokens::TextStyle hint = tokens::labelMedium;

// The list.
inline constexpr int listMaxHeight = 400;
inline constexpr int rowHeight = 34;
inline constexpr int trailingGap = 8;
inline constexpr int starIcon = 20;
inline constexpr tokens::TextStyle detail = tokens::labelMedium;

// The section labels.
inline constexpr tokens::TextStyle label = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr qreal labelSpacing = 0.4;
inline constexpr int labelInsetX = 12;
inline constexpr int labelAbove = 8;
inline constexpr int labelBelow = 2;

// The empty state.
inline constexpr int emptyPadding = 24;
inline constexpr int emptyIcon = 28;
inline constexpr int emptyGap = 8;
inline constexpr tokens::TextStyle emptyText = tokens::labelLarge;

}  // namespace switcher_metrics

} // namespace tarvolin
