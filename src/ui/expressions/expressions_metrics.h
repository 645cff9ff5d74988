// Every distance the expression picker, the emoji suggestions and the GIF tab use, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace expressions_metrics {

// The emoji suggestions over the composer.
inline constexpr int suggestRadius = tokens::panelRadius;
inline constexpr int suggestGap = 4;              // clear of the input below
inline constexpr int suggestInset = 4;
inline constexpr int suggestCaptionX = 10;
inline constexpr int suggestCaptionY = 6;
inline constexpr int suggestRow = 34;
inline constexpr int suggestRowX = 8;
inline constexpr int suggestFace = 22;
inline constexpr int suggestFaceGap = 10;
inline constexpr int suggestChar = 18;
inline constexpr int suggestRowRadius = 6;
// Pixels added between letters, an absolute amount and not a share of the font size, so it stays
// the same if the caption style grows.
inline constexpr qreal captionSpacing = 0.5;
// Group headers use it as it stands and sticker names take it at regular weight, so a change here
// alters both.
inline constexpr tokens::TextStyle caption = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle suggestName = tokens::labelLarge.withWeight(tokens::medium);
inline constexpr tokens::TextStyle suggestServer = tokens::bodySmall;

// The picker's panel and its placement in the window.
inline constexpr int narrowBelow = 600;
inline constexpr int windowMargin = 8;
// The sticker grid also takes this as its hinted width, from which its hinted height follows.
inline constexpr int panelWidth = 420;
inline constexpr qreal panelHeightShare = 0.7;
inline constexpr int panelMinHeight = 280;
inline constexpr int panelMaxHeight = 440;
inline constexpr int tallAnchor = 200;
inline constexpr int anchorGap = 8;
inline constexpr int noAnchorInset = 16;
inline constexpr int panelRadius = tokens::panelRadius;
inline constexpr int headPadding = 8;
inline constexpr int searchHeight = 32;
inline constexpr int searchIcon = 16;
inline constexpr int footMinHeight = 52;
inline constexpr int footPaddingX = 12;

// The emoji tab.
inline constexpr int groupHead = 30;
inline constexpr int groupHeadX = 12;
// Lifts the title off the lower edge: of the 30-pixel band, 26 remain for the text, which sits at
// their bottom.
inline constexpr int groupHeadBottom = 4;
inline constexpr int cellMaxWidth = 44;
inline constexpr int cellHeight = 40;
inline constexpr int cellGap = 2;
inline constexpr int cellRadius = 5;
inline constexpr int cellChar = 24;
inline constexpr int cellEmoji = 28;
inline constexpr int gridX = 8;
inline constexpr int listEnd = 8;
inline constexpr int peekBox = 32;
inline constexpr int peekChar = 28;
inline constexpr int peekGap = 10;
inline constexpr tokens::TextStyle peekName = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle peekServer = tokens::bodySmall;
inline constexpr tokens::TextStyle footText = tokens::bodySmall;

// The stickers tab.
inline constexpr int stickerColumns = 4;
// With 420 pixels of width, the side insets of 8 and three of these gaps leave 380, or 95 for each
// of the four columns.
inline constexpr int stickerGap = 8;
inline constexpr qreal stickerCellShare = 0.8;   // a cell's width of its height
inline constexpr int stickerNameGap = 2;
inline constexpr int stickerRadius = 7;
inline constexpr int emptyIcon = 32;
inline constexpr int emptyTextWidth = 300;

// The GIF tab.
inline constexpr int gifSide = 12;
// Used between the columns, under each tile, and above the first row in a search.
inline constexpr int gifGap = 8;
inline constexpr int gifRadius = 7;
// Pixels left below the view at which the next page is asked for; a larger value asks sooner.
inline constexpr int gifLoadAhead = 300;
inline constexpr int gifDebounceMs = 350;

} // namespace expressions_metrics

} // namespace tarvolin
