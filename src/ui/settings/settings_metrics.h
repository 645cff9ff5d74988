// Every distance, size and duration of the settings dialog, its pages and the save bar, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace settings_metrics {
// The dialog around the frame.
inline constexpr int dialogInset = 24;
inline constexpr int dialogMaxWidth = 1200;
inline constexpr int dialogMaxHeight = 820;
// The navigation column of the wide form.
inline constexpr int navWidth = 220;
inline constexpr int navListPadding = 8;
inline constexpr int searchInset = 12;
inline constexpr int searchIcon = 16;
inline constexpr int searchIconPadding = 8;
inline constexpr int footerPadding = 12;
inline constexpr int nothingFoundPadding = 16;
inline constexpr tokens::TextStyle badgeText = tokens::labelMedium.withWeight(tokens::medium);
// The chips strip of the narrow form.
inline constexpr int chipsHeight = 52;
inline constexpr int chipsEnds = 12;
inline constexpr int chipGap = 8;
// A page body and its rows.
inline constexpr int bodyPadding = 20;
inline constexpr int bodyMaxWidth = 720;
inline constexpr int rowPaddingY = 12;
inline constexpr int rowControlGap = 16;
inline constexpr int subtitleGap = 4;
inline constexpr tokens::TextStyle rowTitle = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle rowSubtitle = tokens::bodySmall;
inline constexpr tokens::TextStyle heading = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle note = tokens::bodySmall;
inline constexpr tokens::TextStyle smallNote = tokens::labelMedium;
// The save bar.
inline constexpr int barRoom = 72;             // space left under a page while the bar shows
inline constexpr int barMargin = 16;
inline constexpr int barMaxWidth = 704;
inline constexpr int barPaddingLeft = 16;
inline constexpr int barPadding = 8;
inline constexpr int barGap = 12;
inline constexpr int barButtonWidth = 88;
inline constexpr int barButtonHeight = 40;
inline constexpr int barRadius = 7;
inline constexpr qreal barWarnBlend = 0.14;
inline constexpr qreal barShadowAlpha = 0.4;
inline constexpr int barShadowY = 10;
inline constexpr int barShadowBlur = 28;
inline constexpr int shakeMs = 360;
inline constexpr int shakeSwings = 3;
inline constexpr qreal shakeWidth = 6;
inline constexpr int warningMs = 3000;
// The switch control.
inline constexpr int switchWidth = 40;
inline constexpr int switchHeight = 22;
inline constexpr int switchKnobInset = 3;
// Gaps between the parts of a page.
inline constexpr int smallGap = 4;
inline constexpr int gap = 8;
inline constexpr int mediumGap = 12;
inline constexpr int sectionGap = 20;
inline constexpr int largeGap = 24;
// The account header of the navigation.
inline constexpr int meAvatar = 40;
inline constexpr int mePadding = 12;
inline constexpr int meEditIcon = 12;
inline constexpr tokens::TextStyle meName = tokens::labelLarge.withWeight(tokens::bold);
// The devices page.
inline constexpr int deviceIcon = 24;
// Theme tiles.
inline constexpr int tilesWideFrom = 420;
inline constexpr int tileGap = 8;
inline constexpr int tileRowGap = 12;
inline constexpr int tileRadius = 7;
inline constexpr int tileLabelGap = 6;
inline constexpr tokens::TextStyle tileLabel = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr qreal miniStrip = 0.22;
inline constexpr int miniPadding = 8;
inline constexpr int miniBar = 5;
inline constexpr int miniButton = 10;
inline constexpr int miniBarRadius = 3;
inline constexpr int miniBarGap = 5;
inline constexpr qreal miniTextAlpha = 0.7;
// Dialogs of the account pages.
inline constexpr int dialogContentWidth = 420;
inline constexpr int dialogPadding = 24;
inline constexpr int chipsSpacing = 4;
// The text-size slider: 0.85 to 1.3 in steps of 0.05.
inline constexpr int scaleLowest = 85;
inline constexpr int scaleHighest = 130;
inline constexpr int scaleStep = 5;
}  // namespace settings_metrics

} // namespace tarvolin
