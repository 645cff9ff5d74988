// Every distance, size and text style of the voice screens, by name.
#pragma once

#include "design_system/tokens.h"

#include <QColor>
#include <QSize>
#include <QtGlobal>

namespace tarvolin {

namespace voice_metrics {

// The voice buttons.
inline constexpr int panelButton = 32;        // the own panel's size
inline constexpr int touchButton = 44;        // every panel button on a touch platform
inline constexpr int panelIcon = 20;
inline constexpr int panelRadius = 8;
inline constexpr int chevronWidth = 18;
inline constexpr int chevronIcon = 14;
inline constexpr int deviceLabelMax = 240;    // a device entry's label, at most

// The name tag of a tile.
inline constexpr qreal tagAlpha = 0.55;
inline constexpr int tagRadius = 5;
inline constexpr int tagPaddingX = 8;
inline constexpr int tagPaddingY = 3;
inline constexpr int tagGap = 6;
inline constexpr int tagIcon = 16;
// 14 px: at 13 the font draws i and l alike.
inline constexpr tokens::TextStyle tagName = tokens::labelLarge.withWeight(tokens::semiBold);

// The volume slider.
inline constexpr int sliderWidth = 220;
inline constexpr int sliderSteps = 40;        // of 0.05 from 0 to 2
inline constexpr double volumeMax = 2.0;
inline constexpr int volumeItemSide = 12;
inline constexpr int volumeItemTop = 8;
inline constexpr int volumeItemBottom = 8;
inline constexpr tokens::TextStyle sliderCaption = tokens::labelLarge.withWeight(tokens::medium);

// The stage of a voice room.
inline constexpr int stageGap = 8;
inline constexpr int stageLeastTile = 160;    // a wide window's tiles, at least
inline constexpr int stageNarrowLeast = 96;   // a narrow window's tiles, at least this high
inline constexpr int narrowWindow = 600;

// A participant's tile.
inline constexpr int tileRadius = 10;
inline constexpr int tileInset = 8;           // the name tag from the left and the bottom
inline constexpr qreal tileTintBlend = 0.3;
inline constexpr qreal speakingRing = 2;
inline constexpr qreal tileAvatarShare = 0.26;        // of the width
inline constexpr qreal tileAvatarHeightShare = 0.46;  // of the height
inline constexpr int tileAvatarLeast = 32;
inline constexpr int tileAvatarMost = 120;

// The live badge.
inline constexpr tokens::TextStyle liveText{11, 1.2, tokens::bold};
inline constexpr qreal liveSpacing = 0.4;
inline constexpr int liveRadius = 4;
inline constexpr int livePaddingX = 6;
inline constexpr int livePaddingY = 2;

// A stream's tile and its view.
inline constexpr QRgb streamTileBack = 0xFF0D0F14;   // near black, whatever the theme
inline constexpr qreal streamIconShare = 0.3;        // of the height
inline constexpr int streamIconLeast = 20;
inline constexpr int streamIconMost = 48;
inline constexpr int streamBarGap = 4;
inline constexpr int streamBarPadding = 6;
inline constexpr int streamButton = 32;

// The share dialog.
inline constexpr int shareBodyWidth = 560;
inline constexpr int shareGridMost = 340;
inline constexpr int sourceColumns = 3;
inline constexpr int narrowSourceColumns = 2;
inline constexpr int sourceGap = 8;
inline constexpr qreal sourceCellAspect = 1.25;   // width over height
inline constexpr int sourceCellWidth = (shareBodyWidth - 2 * sourceGap) / sourceColumns;
inline constexpr int sourceCellHeight = int(sourceCellWidth / sourceCellAspect);
inline constexpr int sourcePadding = 6;
inline constexpr int sourceRadius = 5;
inline constexpr tokens::TextStyle sourceName = tokens::bodySmall;
inline constexpr tokens::TextStyle sourceHeading = tokens::bodySmall.withWeight(tokens::semiBold);

// The call bar.
inline constexpr int callButton = 40;
inline constexpr int callButtonNarrow = 44;
inline constexpr int platePadding = 4;
inline constexpr int plateGap = 2;
inline constexpr int plateRadius = 10;
inline constexpr QSize hangUpWide{72, 48};
inline constexpr QSize hangUpNarrow{56, 52};

// The room's header.
inline constexpr int headerGap = 6;
inline constexpr int headerIcon = 20;
inline constexpr tokens::TextStyle roomTitle = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle roomCount = tokens::bodySmall;
inline constexpr tokens::TextStyle roomPhase = tokens::bodySmall.withWeight(tokens::semiBold);
inline constexpr int unreadDot = 8;
inline constexpr int badgeRing = 2;
inline constexpr int badgeTop = 2;
inline constexpr int dotInset = 9 - badgeRing;

// The room area.
inline constexpr QRgb roomBack = 0xFF050608;   // near black, whatever the theme
inline constexpr int roomMargin = 12;
inline constexpr int stripHeight = 96;
inline constexpr QSize stripTile{171, 96};   // 16 : 9 of the strip's height
inline constexpr QSize joinButton{220, 40};
inline constexpr tokens::TextStyle emptyTitle = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle emptyHint = tokens::bodySmall;

// The call strip of a conversation.
inline constexpr int stripPadding = 12;
inline constexpr int stripGap = 12;
inline constexpr int stripStreamMost = 720;
inline constexpr QSize stripCallTile{160, 90};
inline constexpr tokens::TextStyle pillText = tokens::bodySmall.withWeight(tokens::semiBold);
inline constexpr qreal pillAlpha = 0.12;
inline constexpr int pillRadius = 5;
inline constexpr int pillPaddingX = 10;
inline constexpr int pillPaddingY = 3;

// The ring card.
inline constexpr int ringCardWidth = 320;
inline constexpr int ringAvatar = 64;
inline constexpr int ringPadding = 20;
inline constexpr int ringGap = 8;
inline constexpr int ringButtonHeight = 48;
inline constexpr int ringButtonIcon = 16;
inline constexpr tokens::TextStyle ringTitle{20, 1.4, tokens::bold};
inline constexpr tokens::TextStyle ringSubtitle = tokens::bodySmall;
inline constexpr qreal ringShadowAlpha = 0.4;
inline constexpr int ringShadowSpread = 24;
inline constexpr int ringShadowOffset = 8;

} // namespace voice_metrics

} // namespace tarvolin
