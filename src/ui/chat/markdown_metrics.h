// Every distance, size and share that message text is drawn with.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace markdown_metrics {

inline constexpr tokens::TextStyle body = tokens::bodyMedium;
inline constexpr tokens::TextStyle subtext = tokens::bodySmall.withLineHeight(1.5);
// Every heading takes the line height of the largest.
inline constexpr tokens::TextStyle heading1 = tokens::headlineSmall.withWeight(tokens::bold);
inline constexpr tokens::TextStyle heading2 =
    tokens::titleLarge.withWeight(tokens::bold).withLineHeight(heading1.lineHeight);
inline constexpr tokens::TextStyle heading3 =
    tokens::bodyMedium.withWeight(tokens::bold).withLineHeight(heading1.lineHeight);
inline constexpr tokens::TextStyle code = tokens::labelLarge.withLineHeight(1.45);
inline constexpr tokens::TextStyle trailing = tokens::labelMedium.withLineHeight(1.5);
inline constexpr int inlineCodeSize = 14;
inline constexpr int headingGap = 8;        // above a heading that is not the first block

inline constexpr int itemIndent = 8;        // plus one step per level
inline constexpr int itemLevelStep = 20;
inline constexpr int bulletBox = 16;
inline constexpr int numberBox = 24;

inline constexpr int quoteBar = 3;
inline constexpr int quoteGap = 12;         // between the bar and the text
inline constexpr int quoteMargin = 2;       // above and below

inline constexpr int codePaddingX = 12;
inline constexpr int codePaddingY = 4;
inline constexpr int codeRadius = 7;
inline constexpr int codeMargin = 4;        // above and below the box

inline constexpr int pillRadius = 4;
inline constexpr int chipRadius = 4;        // inline code, times, spoilers

inline constexpr int emojiSize = 22;
inline constexpr int emojiOnlySize = 48;
inline constexpr int emojiOnlyGap = 4;

inline constexpr qreal ownPillAlpha = 0.85;
inline constexpr qreal roleTintAlpha = 0.16;
inline constexpr qreal selectionAlpha = 0.35;   // of the accent, under selected text

}  // namespace markdown_metrics

} // namespace tarvolin
