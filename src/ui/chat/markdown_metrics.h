// Every distance, size and share that message text is drawn with.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace markdown_metrics {

inline constexpr tokens::TextStyle body{16, 1.5, 400};
inline constexpr tokens::TextStyle subtext{13, 1.5, 400};
inline constexpr tokens::TextStyle heading1{28, 1.2143, 700};
inline constexpr tokens::TextStyle heading2{20, 1.2143, 700};
inline constexpr tokens::TextStyle heading3{16, 1.2143, 700};
inline constexpr tokens::TextStyle code{14, 1.45, 400};
inline constexpr tokens::TextStyle trailing{12, 1.5, 400};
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
