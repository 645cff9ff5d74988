// Every distance and size of the expression pages, their dialogs and the sound part trimmer.
#pragma once

#include "design_system/tokens.h"

#include <QRgb>

namespace tarvolin {

namespace server_expressions_metrics {
// The page frame and its head.
inline constexpr int pageMaxWidth = 820;
inline constexpr int pagePadding = 20;
inline constexpr int headGap = 16;
inline constexpr int headTextMax = 460;
inline constexpr int countBarHeight = 4;
inline constexpr int lineGap = 4;
inline constexpr tokens::TextStyle title{18, 1.3333, tokens::bold};
// Table rows.
inline constexpr int rowMinHeight = 52;
// Also the space between the play button, the texts and the other button in the sound dialog's
// file box.
inline constexpr int cellGap = 12;
inline constexpr int boneRows = 4;
inline constexpr int boneSquare = 32;
inline constexpr int boneName = 120;
inline constexpr int boneNameHeight = 12;
inline constexpr int boneBy = 90;
inline constexpr int boneByHeight = 10;
inline constexpr int boneRadius = 5;
inline constexpr int actionButton = 32;
// Centred in an actionButton of 32, it leaves 8 on each side.
inline constexpr int actionIcon = 16;
inline constexpr int actionGap = 2;
inline constexpr int renameHeight = 32;
inline constexpr int byAvatar = 20;
// Derived from the token with only the weight changed, so it follows any change to labelLarge.
inline constexpr tokens::TextStyle rowName = tokens::labelLarge.withWeight(tokens::semiBold);
// The dialogs use it too, for field labels, hints, the emoji note and the sound's status line.
inline constexpr tokens::TextStyle meta = tokens::bodySmall;
inline constexpr tokens::TextStyle tag = tokens::labelMedium;
// The emoji page.
inline constexpr int emojiCell = 40;
// Centred in an emojiCell of 40, it leaves 4 on each side.
inline constexpr int emojiPicture = 32;
inline constexpr int emojiBy = 200;
// Dialogs.
inline constexpr int dialogWidth = 420;
inline constexpr int dialogPadding = 20;
inline constexpr int partsGap = 16;
inline constexpr int fieldGap = 4;
// Used both between the two plates and inside them, where it counts four times in a plate's
// minimum height.
inline constexpr int plateGap = 8;
inline constexpr int plateRadius = 7;
// The side of the emoji within the line of text, and the height that text is centred on.
inline constexpr int plateInline = 22;
inline constexpr int plateLarge = 48;
inline constexpr tokens::TextStyle plateLabel = tokens::labelMedium.withWeight(tokens::medium);
inline constexpr tokens::TextStyle plateLine = tokens::labelLarge;
// The two plates show the emoji as either theme would, whichever is in force.
struct PlateColours
{
    // Packed as 0xAARRGGBB and read with QColor::fromRgba(), which keeps the alpha: the leading
    // 0xFF makes a colour opaque.
    QRgb background;
    // For the theme's name at the top of the plate.
    QRgb label;
    // For the words before and after the inline emoji.
    QRgb text;
};
// Fixed values, not palette slots, because both plates are visible at once; only their border
// comes from the palette in force.
inline constexpr PlateColours darkPlate{0xFF1B1C22, 0xFF9EA0AA, 0xFFE8E8EE};
inline constexpr PlateColours lightPlate{0xFFF7F7FA, 0xFF6E7079, 0xFF2B2C33};
inline constexpr int emojiBoxHeight = 40;
inline constexpr int emojiBoxEmoji = 20;
inline constexpr int emojiBoxChevron = 16;
// The sticker page and dialog.
inline constexpr int stickerGap = 12;
inline constexpr int tileRadius = 7;
inline constexpr int tileInner = 4;
inline constexpr int tileEmojiSize = 14;
inline constexpr int dashLength = 4;
inline constexpr int dashEvery = 7;
inline constexpr int addIcon = 24;
inline constexpr int stickerDialogWidth = 520;
inline constexpr int stickerPreview = 160;
inline constexpr int stickerPreviewPicture = 128;
// The sound page.
inline constexpr int playCell = 36;
inline constexpr int playButton = 32;
// Centred in a playButton of 32, it leaves 9 on each side.
inline constexpr int playIcon = 14;
inline constexpr int tileCell = 28;
inline constexpr int tileEmoji = 22;
inline constexpr int soundLength = 56;
inline constexpr int soundBy = 180;
// The sound dialog takes this width while its trimmer is shown and goes back to dialogWidth
// without it.
inline constexpr int soundDialogWide = 480;
inline constexpr int fileBoxPadding = 12;
// The sound part trimmer.
inline constexpr int trimGap = 8;
inline constexpr int handleNarrow = 20;
inline constexpr int handleWide = 12;
inline constexpr int waveNarrow = 88;
inline constexpr int waveWide = 72;
inline constexpr int waveRadius = 7;
inline constexpr int waveMarginX = 6;
inline constexpr int waveMarginY = 8;
inline constexpr int handleReach = 2;
inline constexpr int handleRadius = 5;
inline constexpr int gripWidth = 2;
inline constexpr int gripHeight = 18;
inline constexpr qreal gripOpacity = 0.8;
inline constexpr qreal partFillOpacity = 0.12;
inline constexpr int partEdge = 2;
inline constexpr int playLine = 2;
inline constexpr qreal outsideBarOpacity = 0.45;
inline constexpr qreal barRadius = 1;
inline constexpr int listenMinHeight = 40;
// 16 ms is 62.5 ticks a second.
inline constexpr int tickMs = 16;
inline constexpr tokens::TextStyle timeLabel = tokens::labelMedium.withWeight(tokens::medium);
inline constexpr tokens::TextStyle partLine = tokens::bodySmall;
} // namespace server_expressions_metrics

} // namespace tarvolin
