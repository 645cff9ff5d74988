// Every distance, size and text style of the small shared views, by name.
#pragma once

#include "design_system/tokens.h"

#include <QtGlobal>

namespace tarvolin {

namespace views_metrics {

// Avatar.
inline constexpr qreal avatarCircleRadius = 0.5;     // of the side
inline constexpr qreal avatarSquareRadius = 0.3;
inline constexpr qreal initialsLarge = 0.42;         // font size for one UTF-16 unit
inline constexpr qreal initialsSmall = 0.34;         // two letters, or one outside the basic plane
inline constexpr int initialsWeight = 700;
inline constexpr qreal ringWidth = 2;
inline constexpr qreal statusShare = 0.32;           // the dot's diameter, of the side
inline constexpr qreal statusOverhang = 2;           // beyond the right and bottom edges
inline constexpr qreal statusBacking = 2;            // backing around the dot, every side
inline constexpr qreal phoneBackingRadius = 4;

// StatusDot.
inline constexpr qreal busyBarWidth = 0.6;
inline constexpr qreal busyBarHeight = 0.2;
inline constexpr qreal offlineRing = 0.25;
inline constexpr qreal moonCut = 0.6;
inline constexpr qreal moonCutCentre = 0.55;

// NavRow.
inline constexpr int navRowHeight = 34;
inline constexpr int navRowPaddingX = 8;
inline constexpr int navRowGap = 8;
inline constexpr int navRowIcon = 20;
inline constexpr int navRowRadius = 7;
inline constexpr int navRowMarker = 2;
inline constexpr tokens::TextStyle navLabel = tokens::labelLarge.withWeight(tokens::medium);
inline constexpr int navLabelStrongWeight = 600;
inline constexpr int navLabelLines = 2;       // at most, for a row whose label wraps
inline constexpr int navRowWrapPaddingY = 6;  // above and below a wrapped label

// GroupLabel.
inline constexpr tokens::TextStyle groupLabel = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr int groupLabelIconGap = 4;
inline constexpr int groupLabelIcon = 14;

// PanelHeader.
inline constexpr int panelHeaderHeight = 52;
inline constexpr int panelHeaderGap = 8;
inline constexpr tokens::TextStyle panelTitle = tokens::labelLarge.withWeight(tokens::bold);

// IconAction.
inline constexpr int iconActionIcon = 20;

// EmptyState.
inline constexpr int emptyPadding = 24;
inline constexpr int emptyIcon = 24;
inline constexpr int emptyIconGap = 12;
inline constexpr int emptyTextGap = 4;
inline constexpr int emptyButtonGap = 16;
inline constexpr int emptyTextWidth = 420;
inline constexpr tokens::TextStyle emptyTitle = tokens::bodyMedium.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle emptyText = tokens::bodySmall;

// CountBadge.
inline constexpr int badgeMinWidth = 18;
inline constexpr int badgePaddingX = 5;
inline constexpr int badgePaddingY = 1;
inline constexpr tokens::TextStyle badgeText = tokens::labelMedium.withWeight(tokens::bold);
inline constexpr int badgeMax = 99;

// BetaTag.
inline constexpr tokens::TextStyle betaText = tokens::labelMedium.withWeight(tokens::bold);
inline constexpr int betaPaddingX = 6;
inline constexpr int betaPaddingY = 1;
inline constexpr int betaRadius = 3;
inline constexpr int betaGlowBlur = 8;
inline constexpr QRgb betaDark = 0xFF3CF2D8;
inline constexpr QRgb betaLight = 0xFF007A6C;
inline constexpr qreal betaFillDark = 0.12;
inline constexpr qreal betaFillLight = 0.10;
inline constexpr qreal betaBorderDark = 0.75;
inline constexpr qreal betaBorderLight = 0.55;
inline constexpr qreal betaGlowAlpha = 0.28;

// Bone.
inline constexpr qreal boneRadius = 5;

// Keycap.
inline constexpr tokens::TextStyle keycapText =
    tokens::labelMedium.withWeight(tokens::medium).withLineHeight(1.4);
inline constexpr int keycapMinWidth = 20;
inline constexpr int keycapPaddingX = 6;
inline constexpr int keycapPaddingY = 1;
inline constexpr int keycapRadius = 3;
inline constexpr int keycapBottom = 2;

// NewMark.
inline constexpr int newMarkOverhang = 6;
inline constexpr int newMarkRadius = 3;
inline constexpr int newMarkPaddingX = 6;
inline constexpr int newMarkPaddingY = 1;
inline constexpr tokens::TextStyle newMarkText = tokens::labelMedium.withWeight(tokens::semiBold);

// VoiceLine.
inline constexpr int voiceIcon = 16;
inline constexpr int voiceGap = 4;
inline constexpr tokens::TextStyle voiceText = tokens::bodySmall;

// PictureField.
inline constexpr int pictureGap = 16;
inline constexpr int pictureLabelGap = 8;
inline constexpr int pictureButtonGap = 8;
inline constexpr int pictureButtonIcon = 16;
inline constexpr tokens::TextStyle pictureLabel = tokens::bodyMedium.withWeight(tokens::semiBold);

// ModalLayer.
inline constexpr int modalInset = 24;          // least room between a dialog and the window's edges
inline constexpr int modalShadowSpread = 24;
inline constexpr int modalShadowOffset = 8;
inline constexpr qreal modalSheetMaxHeight = 0.9;   // of the window's height
inline constexpr int modalEntranceMs = 100;

}  // namespace views_metrics

} // namespace tarvolin
