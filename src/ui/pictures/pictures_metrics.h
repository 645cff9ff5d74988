// Every distance, size, colour and text style of the fit dialog and the picture viewer, by name.
#pragma once

#include "design_system/tokens.h"

#include <QRgb>

namespace tarvolin {

namespace pictures_metrics {
// The fit dialog.
inline constexpr int wideContent = 420;
inline constexpr int gap = 12;
inline constexpr int rowGap = 8;
inline constexpr int stageRadius = 7;
// QRgb holds alpha in the top byte, then red, green and blue. QColor::fromRgba keeps an alpha
// below 0xFF, while the QColor(QRgb) constructor drops it.
inline constexpr QRgb stageBackground = 0xFF111218;
inline constexpr qreal frameMarginWide = 0.08;
inline constexpr qreal frameMarginNarrow = 0.06;
// The division is in floating point, since whole numbers would give 0. A frame side of 420 gets a
// corner of 90.
inline constexpr qreal roundedCorner = 18.0 / 84.0;   // of the frame's side
// Alpha 0x8C is 140 of 255, so the black covers at about 55 percent.
inline constexpr QRgb outsideFrame = 0x8C000000;
inline constexpr QRgb frameStroke = 0xE6FFFFFF;
inline constexpr qreal frameStrokeWidth = 2;
// For a frame side of 420 one step is 8.4.
inline constexpr qreal keyStep = 0.02;      // of the frame's side
inline constexpr qreal keyZoom = 0.1;
inline constexpr qreal wheelOut = 0.92;
inline constexpr qreal wheelIn = 1.08;
inline constexpr int zoomIconSmall = 16;
inline constexpr int zoomIconLarge = 18;
inline constexpr int facesRadius = 7;
inline constexpr int facesGap = 16;
inline constexpr int facesPadding = 12;
inline constexpr int faceLabelGap = 4;
inline constexpr tokens::TextStyle faceLabel = tokens::labelMedium.withWeight(tokens::medium);
inline constexpr tokens::TextStyle note = tokens::bodySmall;
inline constexpr tokens::TextStyle shortTitle = tokens::bodyMedium.withWeight(tokens::semiBold);
inline constexpr int warnRadius = 7;
// WarnNote adds this to its left padding, so the icon starts at 10 + 3 = 13, clear of the stripe.
inline constexpr int warnBorder = 3;
inline constexpr int warnIcon = 16;
inline constexpr int warnGap = 8;
inline constexpr int warnPadding = 10;

// The picture viewer.
inline constexpr QRgb veil = 0xE6050507;
inline constexpr QRgb viewerText = 0xFFF2F0F7;
inline constexpr QRgb viewerSecondary = 0xFFA8A4B3;
inline constexpr qreal viewerDisabledAlpha = 0.4;
inline constexpr QRgb stepButton = 0x99141218;
inline constexpr int fadeMs = 180;
// pictureBox subtracts this once from the width and once from the height, so it is the sum of both
// sides, 16 each for a centred box.
inline constexpr int boxInset = 32;
inline constexpr int sideColumn = 64;
inline constexpr int stepButtonSize = 44;
inline constexpr int percentWidth = 52;
inline constexpr int barPadding = 12;
inline constexpr int barGap = 8;
inline constexpr int viewerIcon = 20;
// ViewerZoom clamps with its own kMax, also 8, so a change here alone does not move that limit.
inline constexpr qreal maxScale = 8;
inline constexpr qreal keyScale = 1.25;
// Half of this, 100 pixels, scales by about 1.65.
inline constexpr qreal wheelPixels = 200;   // a scroll of this many pixels scales by e
inline constexpr qreal doubleTapScale = 2.5;
inline constexpr qreal zoomedAbove = 1.01;
inline constexpr qreal loadingAlpha = 0.4;
inline constexpr tokens::TextStyle fileName = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle details = tokens::bodySmall;
}  // namespace pictures_metrics

} // namespace tarvolin
