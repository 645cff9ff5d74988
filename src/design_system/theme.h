// TarvolinTheme: picks a palette by brightness and tint, turns it into what the toolkit needs
// (palette, font) and keeps the theme in force, which every screen reads from.
#pragma once

#include "design_system/palette.h"
#include "design_system/tokens.h"

#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace tarvolin {

enum class Brightness { Light, Dark };

// One built theme: the palette it was made from and the toolkit's settings derived from it.
struct ThemeData {
    Brightness brightness = Brightness::Dark;
    TarvolinPalette palette;
    qreal textScale = 1.0;
    QPalette colours;
    QFont font;          // the default text style in the app font
};

class TarvolinTheme
{
public:
    TarvolinTheme() = delete;

    // Light: coral-light for "coralLight", else light. Dark: coral for "coral", indigo for
    // "indigo", else dark. A tint of the other brightness gets that brightness's default.
    static const TarvolinPalette &palette(Brightness brightness, QStringView tint);
    // `textScale` multiplies every text size of the theme. Building and applying a theme lays out
    // no text, so it may come before the app's fonts are loaded (loadAppFonts()); text may not.
    static ThemeData build(Brightness brightness, QStringView tint = {}, qreal textScale = 1.0);

    // Installs `theme` on the application. With `animate` the windows cross-fade from their old
    // look over 200 ms; the caller passes false when motion is reduced.
    static void apply(const ThemeData &theme, bool animate);

    // The palette of the theme in force; before any theme is applied, the dark or the light
    // palette by the brightness of the context's (or the application's) toolkit palette.
    static const TarvolinPalette &paletteOf(const QWidget *context = nullptr);
    static Brightness brightnessOf(const QWidget *context = nullptr);

    // The app font in one of the named text styles, at the text scale in force.
    static QFont font(const tokens::TextStyle &style);
};

} // namespace tarvolin
