// Every distance of the context menus and the action sheets, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace menus_metrics {

// The menu at the pointer.
inline constexpr int menuWidth = 240;
inline constexpr int menuPadding = 4;
inline constexpr int menuRadius = 7;
inline constexpr int itemHeight = 32;
inline constexpr int itemPaddingX = 8;
inline constexpr int itemGap = 8;
inline constexpr int itemIcon = 16;
inline constexpr int itemRadius = 5;
inline constexpr tokens::TextStyle itemLabel = tokens::labelLarge;
inline constexpr tokens::TextStyle itemDetail = tokens::labelMedium;
inline constexpr int lineHeight = 9;
inline constexpr int lineInset = 4;
inline constexpr int quickMenuHeight = 36;
inline constexpr int quickMenuPadding = 2;
inline constexpr int quickMenuGap = 2;

// The quick-reaction buttons.
inline constexpr int quickRadius = 5;
inline constexpr int reactIcon = 20;

// The sheet from the bottom.
inline constexpr qreal sheetMaxHeight = 0.9;   // of the window's height
inline constexpr int sheetMaxWidth = 640;
inline constexpr int sheetRadius = 16;
inline constexpr int handleWidth = 32;
inline constexpr int handleHeight = 4;
inline constexpr int handleBox = 22;            // the strip that holds the handle
inline constexpr int dismissDrag = 80;           // dragging the handle this far closes the sheet
inline constexpr int sheetRiseMs = 220;
inline constexpr int sheetRowHeight = 52;
inline constexpr int sheetRowPaddingX = 16;
inline constexpr int sheetRowGap = 16;
inline constexpr int sheetIcon = 24;
inline constexpr tokens::TextStyle sheetLabel = tokens::bodyMedium;
inline constexpr tokens::TextStyle sheetDetail = tokens::labelLarge;
inline constexpr int quickSheetHeight = 44;
inline constexpr int quickSheetPaddingX = 16;
inline constexpr int quickSheetBelow = 8;
inline constexpr int quickSheetGap = 4;

}  // namespace menus_metrics

} // namespace tarvolin
