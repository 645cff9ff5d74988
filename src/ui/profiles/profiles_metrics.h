// Every distance and text style of the profile looks, the profile card and the status controls.
#pragma once

#include "design_system/tokens.h"

#include <QPoint>
#include <QPointF>
#include <QtGlobal>

namespace tarvolin {

namespace profiles_metrics {

// FramedAvatar: the square is 1.2 × the avatar, the ring disc 12 wider than the avatar.
inline constexpr qreal framedShare = 1.2;
inline constexpr qreal ringSpread = 12;
// ProfileHead: the ring's outer edge stands 16 from the left, the avatar's own edge 22.
inline constexpr qreal headRingLeft = 16;
// Half of ringSpread: an 88 avatar has a 100 disc, 6 more on each side, and 16 + 6 gives the
// avatar's edge at 22. Change them together.
inline constexpr qreal headRingWidth = 6;

// The card.
inline constexpr int cardWidth = 340;
// HeadLook repeats this 88 and the cover's as its own defaults, so a change here does not reach a
// head built with those.
inline constexpr int cardAvatar = 88;
inline constexpr int cardCover = 88;
inline constexpr int cardRadius = tokens::panelRadius;
// RoleTags takes 340 - 2 × 16 = 308 as its preferred width.
inline constexpr int cardPaddingX = 16;
inline constexpr int cardPaddingBottom = 16;
// Also the close button's distance from the profile editor's edges when it has several columns.
inline constexpr int cardGap = 8;
inline constexpr int partnerRowGap = 12;   // above the partner box of the own full profile
inline constexpr int cardSectionGap = 12;
inline constexpr int groupRadius = 8;
inline constexpr int groupPadding = 4;
// Serves three gaps in RoleTags: dot to label, tag to tag, and row to row.
inline constexpr int tagSpacing = 4;
inline constexpr int tagPaddingX = 6;
// With tagSpacing, wrapped rows start 26 apart.
inline constexpr int tagHeight = 22;
inline constexpr int roleDot = 10;
// Wider than roleDot, so a tag's width depends on which of the two it carries.
inline constexpr int ownerIcon = 12;
inline constexpr int statusDot = 10;
inline constexpr int copyIcon = 16;
inline constexpr tokens::TextStyle displayName{20, 1.2, 700};
inline constexpr tokens::TextStyle cardText = tokens::labelLarge;
inline constexpr tokens::TextStyle cardMuted = tokens::bodySmall;
// Shares its base with cardMuted, so a change to that token moves both.
inline constexpr tokens::TextStyle cardHeading = tokens::bodySmall.withWeight(tokens::semiBold);

// The conversation's side panel.
inline constexpr int panelAvatar = 80;
inline constexpr int panelCover = 100;
inline constexpr int summaryRow = 44;
inline constexpr int summaryIcon = 20;
inline constexpr int summaryPlaceholder = 96;
inline constexpr int dividerIndent = 12;

// Beside its anchor: 8 from the anchor and from every edge of the window.
inline constexpr int besideGap = 8;
inline constexpr int floatingFrom = 600;   // narrower windows take the bottom sheet
inline constexpr int fadeMs = 120;

// The status controls.
inline constexpr int statusRowHeight = 34;
inline constexpr int statusMenuDot = 12;
inline constexpr int statusMenuLabel = 150;
inline constexpr int statusMenuGapX = 12;
inline constexpr int statusMenuRise = 36;
inline constexpr int statusDialogWidth = 400;
inline constexpr int emojiFieldWidth = 72;
inline constexpr int statusTextLimit = 128;
inline constexpr int playingLimit = 64;

// The profile editor.
inline constexpr int sideWidth = 300;
inline constexpr int sidePadding = 16;
inline constexpr int sectionGap = 20;
inline constexpr int switchHeight = 44;
inline constexpr int tilesPerRow = 3;
inline constexpr int tileGap = 8;
inline constexpr qreal sceneAspect = 1.5;
inline constexpr qreal frameDiscShare = 0.58;
inline constexpr qreal frameArtShare = 0.84;
inline constexpr int framesMaxWidth = 360;
inline constexpr int swatchSize = 36;
inline constexpr qreal swatchInset = 2;
// Free space on each side of the open editor, and the save bar's right and bottom gap when there
// are several columns.
inline constexpr int editorInset = 16;
// Reached from a window 1440 + 2 × 16 = 1472 wide.
inline constexpr int editorMaxWidth = 1440;
inline constexpr int editorMaxHeight = 900;
// In the one-column editor it insets the save bar left, right and below: a 400 wide dialog gives a
// 376 bar.
inline constexpr int previewGap = 12;
inline constexpr int imitatedCall = 40;
// The server profile's note.
inline constexpr int notePadding = 10;
inline constexpr int noteIcon = 16;
// The one-column editor's title row.
inline constexpr int narrowHeader = 52;
inline constexpr tokens::TextStyle narrowTitle = tokens::bodyMedium.withWeight(tokens::bold);   // the call button beside the preview's "Message"
inline constexpr int previewTop = 184;
inline constexpr int previewCover = 132;
inline constexpr int previewAvatar = 92;
// By framedShare a 92 avatar has a 110.4 square, 9.2 beyond it on each side. A square placed here
// puts the avatar's edge at 12.8 + 9.2 = 22, as in ProfileHead.
inline constexpr QPointF previewAvatarAt{12.8, 68.8};
inline constexpr int bubbleLeft = 136;
inline constexpr int bubbleTop = 144;
inline constexpr int bubbleRadius = 7;
inline constexpr int bioMinLines = 3;
inline constexpr int bioMaxLines = 8;
inline constexpr int bioRadius = 5;
inline constexpr qreal bioDash = 4;
inline constexpr qreal bioGap = 3;
// sideWidth plus 16, so the save bar starts clear of the side column. Change it along with
// sideWidth.
inline constexpr int barLeft = 316;
// Left free under the editor's scrolled content, because the save bar lies over it. With the 16
// gap below, a bar up to 48 high hides nothing at the scroll's end.
inline constexpr int barBottomRoom = 64;

// The showcase.
inline constexpr int showcaseGap = 12;
inline constexpr int blockPadding = 16;
inline constexpr int blockRadius = 7;
inline constexpr int favouriteHeight = 200;
inline constexpr int posterWidth = 96;
inline constexpr int posterRadius = 5;
inline constexpr int onArtHeight = 40;
inline constexpr int playingIcon = 40;
inline constexpr int wantedIcon = 48;
inline constexpr int wantedGap = 8;
inline constexpr int wantedThreeFrom = 420;
inline constexpr int wantedRadius = 5;
inline constexpr int noteLimit = 140;
inline constexpr int roleLimit = 40;
inline constexpr int playingMost = 3;
inline constexpr int wantedMost = 6;
inline constexpr int chartHeight = 72;
inline constexpr int chartBarGap = 2;
inline constexpr qreal chartBarRadius = 3;
inline constexpr qreal chartLeast = 0.04;
inline constexpr tokens::TextStyle blockTitle = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle favouriteTitle{24, 1.25, 700};
inline constexpr tokens::TextStyle favouriteCaption = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle hourMark{11, 1.3, 400};

// The editor's board.
inline constexpr int boardGap = 20;
inline constexpr int boardTabPadding = 8;
inline constexpr int boardTabLine = 2;
inline constexpr int placeholderMin = 232;
inline constexpr int placeholderMost = 4;
inline constexpr int placeholderHeight = 112;
inline constexpr int placeholderArt = 200;
inline constexpr tokens::TextStyle boardHeading{28, 1.2, 700};

// The full profile.
inline constexpr int fullWideFrom = 720;
inline constexpr int fullWidth = 760;
inline constexpr int fullHeight = 560;
inline constexpr int fullSide = 300;
inline constexpr int fullBand = 110;
inline constexpr int fullHead = 160;
inline constexpr int fullAvatar = 88;
inline constexpr int fullAvatarRing = 4;
// An 88 avatar set here reaches from 58 to 146 down, so it straddles the bottom of the 110 band
// and ends within the 160 of fullHead.
inline constexpr QPoint fullAvatarAt{16, 58};
inline constexpr int fullStackedMain = 480;
inline constexpr int fullRow = 40;
// Centred in a fullRow of 40 it has 4 above and below.
inline constexpr int fullRowAvatar = 32;
inline constexpr int fullCloseRoom = 40;
inline constexpr tokens::TextStyle fullName{22, 1.3, 700};

}  // namespace profiles_metrics

} // namespace tarvolin
