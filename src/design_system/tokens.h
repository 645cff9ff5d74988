// The design system's named distances, radii, durations, text styles and the few fixed colours.
// Screens take every such number from here or from their area's metrics, never as a bare literal.
#pragma once

#include <QRgb>

namespace tarvolin {

namespace tokens {

// Corner radii.
inline constexpr int controlRadius = 7;   // buttons, text fields, the segmented selector
inline constexpr int panelRadius = 10;    // dialogs, cards, menus
inline constexpr int optionRadius = 5;    // one option of the segmented selector
inline constexpr qreal logoRadius = 0.3;  // of the logo tile's side

// Buttons and text fields.
inline constexpr int buttonMinSize = 48;       // filled, outlined and icon buttons, both sides
inline constexpr int textButtonHeight = 40;
inline constexpr int buttonPaddingX = 16;
inline constexpr int fieldPaddingX = 12;
inline constexpr int fieldPaddingY = 8;
inline constexpr int menuPadding = 4;
inline constexpr int menuItemPaddingX = 12;
inline constexpr int menuItemPaddingY = 6;
inline constexpr int thinLine = 1;
inline constexpr int thickLine = 2;   // focused text field, keyboard focus ring

// Sliders: a round handle on a thin groove, filled in the accent up to the handle.
inline constexpr int sliderGroove = 4;
inline constexpr int sliderHandle = 16;

// Scroll bars: a thin handle without arrow buttons, inset from the edges of its groove.
inline constexpr int scrollBarWidth = 10;
inline constexpr int scrollBarInset = 2;
inline constexpr int scrollHandleMin = 32;

// The segmented selector.
inline constexpr int segmentsPadding = 3;
inline constexpr int segmentsGap = 2;
inline constexpr int optionPaddingY = 5;
inline constexpr int optionPaddingXExpanded = 6;
inline constexpr int optionPaddingXCompact = 13;
inline constexpr int optionGap = 6;
inline constexpr int optionIcon = 15;
inline constexpr int optionText = 14;

// Between a button's leading icon and its label.
inline constexpr int iconLabelGap = 8;

// The logo tile: the mark's side as a share of the tile's.
inline constexpr qreal logoMark = 0.62;

// Durations in milliseconds.
inline constexpr int themeChangeMs = 200;
inline constexpr int logoChangeMs = 180;
inline constexpr int optionChangeMs = 180;

// Colour blends and alphas.
inline constexpr qreal filledRestBlend = 0.14;     // filled button fill toward the accent
inline constexpr qreal filledActiveBlend = 0.26;   // ... when hovered or pressed
inline constexpr qreal filledSideAlpha = 0.7;
inline constexpr qreal overlayBlend = 0.08;        // hover and press of other filled fills
inline constexpr qreal focusAlpha = 0.24;            // fill of a focused control
inline constexpr qreal optionSelectedDarkAlpha = 0.14;
inline constexpr qreal optionHoverAlpha = 0.7;
inline constexpr qreal optionSideAlpha = 0.55;

// Fixed colours, the same in every palette (32-bit ARGB).
inline constexpr QRgb optionShadow = 0x14000000;   // selected option, light theme, offset (0, 1) blur 2

// Text styles: size in logical pixels, line height as a multiple of the size, weight (400 regular
// to 700 bold). A screen's style is a step of the scale below, changed where it differs.
struct TextStyle {
    int size;
    qreal lineHeight;
    int weight;

    constexpr TextStyle withWeight(int other) const { return {size, lineHeight, other}; }
    constexpr TextStyle withLineHeight(qreal other) const { return {size, other, weight}; }
};

inline constexpr int regular = 400;
inline constexpr int medium = 500;
inline constexpr int semiBold = 600;
inline constexpr int bold = 700;

// The type scale, smallest first; each step's lines are a whole number of pixels high.
inline constexpr TextStyle labelMedium{12, 1.3333, regular};      // 16-pixel lines
inline constexpr TextStyle bodySmall{13, 1.3846, regular};        // 18
inline constexpr TextStyle labelLarge{14, 1.4286, regular};       // 20
inline constexpr TextStyle bodyMedium{16, 1.5, regular};          // 24, the default text
inline constexpr TextStyle titleLarge{20, 1.4, regular};          // 28
inline constexpr TextStyle headlineSmall{28, 1.2143, semiBold};   // 34
inline constexpr TextStyle displaySmall{40, 1.1, regular};        // 44

// The toolkit's buttons and dialogs.
inline constexpr TextStyle button = labelLarge.withWeight(semiBold);
inline constexpr TextStyle dialogTitle{18, 1.4, bold};
inline constexpr TextStyle dialogBody = labelLarge.withWeight(medium).withLineHeight(1.5);

inline constexpr char fontFamily[] = "Onest";

}  // namespace tokens

} // namespace tarvolin
