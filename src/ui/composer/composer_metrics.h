// Every distance, size and text style of the composer and its neighbours, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace composer_metrics {

inline constexpr int sideMargin = 16;
inline constexpr int bottomMargin = 8;
inline constexpr int rowHeight = 56;            // the input row while one line of text fits
// The same value as the field's inset before setInset() is first called.
inline constexpr int minInset = 4;
inline constexpr int statusHeight = 20;
inline constexpr tokens::TextStyle status = tokens::labelMedium;
// Sets both the field's font and, as size times line height, the height of its first line.
inline constexpr tokens::TextStyle input = tokens::bodyMedium;
inline constexpr tokens::TextStyle bar = tokens::bodySmall;
inline constexpr int boxRadius = 10;
inline constexpr int closedRadius = 7;
inline constexpr int closedPadding = 12;
// The field's right viewport margin; it narrows the width at which text wraps and the hint is cut.
inline constexpr int fieldRight = 16;
inline constexpr int fieldLeftEditing = 16;
// Caps the field's height. A ninth line turns the scroll bar on instead of making the field
// taller.
inline constexpr int maxLines = 8;
inline constexpr int barIcon = 16;
inline constexpr int barPaddingX = 12;
inline constexpr int barPaddingY = 6;
inline constexpr int addIcon = 20;
inline constexpr int menuItemHeight = 36;
inline constexpr int chipGap = 8;
inline constexpr int chipsPadding = 8;

// A queued file.
inline constexpr int chipWidth = 200;
inline constexpr int chipPreview = 40;
// Twice chipPreview, 80 against 40.
inline constexpr int chipDecodeWidth = 80;
inline constexpr int chipRadius = 7;
inline constexpr int chipPadding = 6;
inline constexpr int chipIcon = 20;
// Differs from the reply or edit bar's text style only in its weight.
inline constexpr tokens::TextStyle chipName = tokens::bodySmall.withWeight(tokens::medium);
inline constexpr tokens::TextStyle chipSize = tokens::labelMedium;

// The mention list.
inline constexpr int pickerRadius = 7;
inline constexpr int pickerInset = 4;
inline constexpr int pickerGap = 4;
// Leaves 10 of height around the 24 of pickerAvatar.
inline constexpr int pickerRow = 34;
inline constexpr int pickerAvatar = 24;
inline constexpr int roleDot = 12;
// Half of roleDot, 6 against 12.
inline constexpr int roleDotClear = 6;
inline constexpr tokens::TextStyle pickerTrailing = tokens::labelMedium;

}  // namespace composer_metrics

} // namespace tarvolin
