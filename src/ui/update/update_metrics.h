// Every distance and text style of the update card, the what's-new views and the About page.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace update_metrics {

inline constexpr tokens::TextStyle body = tokens::labelLarge.withLineHeight(1.4);
inline constexpr tokens::TextStyle strong =
    tokens::labelLarge.withWeight(tokens::semiBold).withLineHeight(1.4);
inline constexpr tokens::TextStyle smallText = tokens::bodySmall.withLineHeight(1.4);
inline constexpr tokens::TextStyle smallStrong =
    tokens::bodySmall.withWeight(tokens::semiBold).withLineHeight(1.4);
inline constexpr tokens::TextStyle versionHeading =
    tokens::bodyMedium.withWeight(tokens::bold).withLineHeight(1.3);
inline constexpr tokens::TextStyle dialogHeading = tokens::dialogTitle.withLineHeight(1.3);
inline constexpr tokens::TextStyle groupName =
    tokens::labelMedium.withWeight(tokens::semiBold).withLineHeight(1.3);
// A factor of about 1.43, slightly looser than the 1.4 of the body style.
inline constexpr tokens::TextStyle changeLine = tokens::labelLarge.withLineHeight(20.0 / 14.0);

// The usual distance between the blocks of a card or a view.
inline constexpr int gap = 12;
inline constexpr int buttonGap = 8;
// Takes the place of buttonGap once ButtonRow has turned its buttons into a column.
inline constexpr int stackedGap = 4;
inline constexpr int lineGap = 2;
inline constexpr int tileRadius = 7;
inline constexpr qreal tileBorderAlpha = 0.45;
// The tile is larger than its icon on purpose: with an icon of 20, a side of 48 leaves 14 around
// it and a side of 40 leaves 10.
inline constexpr int updateTile = 48;
inline constexpr int updatedTile = 40;
inline constexpr int tileIcon = 20;
// ProgressLine takes half of this as its corner radius, so 4 gives fully round ends of radius 2.
inline constexpr int barHeight = 4;
// The time of one crossing of the segment, in milliseconds; the crossing then repeats.
inline constexpr int barRunMs = 1200;
inline constexpr qreal barRunShare = 0.3;   // of the track, the moving part of a bar without value

// The update card's padding: left, top, right, bottom.
inline constexpr int cardLeft = 16;
inline constexpr int cardTop = 16;
// Half of the left padding, which lets the close button sit nearer the edge. Content that should
// line up with the left side has to add 8 of its own.
inline constexpr int cardRight = 8;
inline constexpr int cardBottom = 12;
inline constexpr int cardWidth = 360;

// The what's-new dialog.
inline constexpr int dialogWidth = 520;
inline constexpr int dialogHeight = 720;
inline constexpr int dialogPadding = 20;
inline constexpr int closeSide = 32;
inline constexpr int narrowHeader = 52;
inline constexpr int mainGap = 20;
inline constexpr int olderGap = 4;
inline constexpr int rowMinHeight = 44;
// Also the size of the icon at the start of the row for other platforms.
inline constexpr int chevron = 16;
inline constexpr int platformIcon = 20;
inline constexpr int markerSide = 6;
// A fixed column, so that wrapped lines of a change start under its text and not under the bullet.
inline constexpr int bulletColumn = 14;
// Extra pixels between letters, not a factor.
inline constexpr qreal groupSpacing = 0.5;

// The About page.
inline constexpr int appIcon = 40;
inline constexpr int appIconRadius = 10;
inline constexpr int boxPadding = 16;
inline constexpr int bodyMaxWidth = 720;
inline constexpr int failedPadding = 16;

}  // namespace update_metrics

} // namespace tarvolin
