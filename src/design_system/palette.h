// TarvolinPalette: the 45 named colours of one theme, and the five palettes the app ships.
// Screens read colours from the palette in force by slot name (TarvolinTheme::paletteOf).
#pragma once

#include <QColor>
#include <QStringView>

#include <array>

namespace tarvolin {

struct TarvolinPalette {
    QColor background;       // window and page background; app bar and text-field fill
    QColor frame;            // window frame, server rail, track of the segmented selector
    QColor surface;          // cards, menus and popup menus
    QColor surfaceRaised;    // dialogs; rest fill of filled buttons
    QColor hover;            // hover fill of text buttons, rows and options
    QColor control;          // fill of outlined buttons and other neutral controls
    QColor border;           // borders of dialogs and cards; side of disabled filled buttons
    QColor borderStrong;     // borders of menus; stronger or selected borders
    QColor outline;          // border of an enabled text field
    QColor text;             // main text; foreground of the app bar, text and outlined buttons
    QColor textSecondary;    // secondary text; dialog body text
    QColor textMuted;        // muted small text and icons; offline status
    QColor textDisabled;     // text of disabled controls
    QColor accent;           // the tint's main colour
    QColor onAccent;         // text and icons on accent
    QColor accentStrong;     // stronger accent tone
    QColor accentSoft;       // soft fill of selected or highlighted things
    QColor onAccentSoft;     // text on accentSoft
    QColor accentText;       // accent text and links; foreground of filled buttons
    QColor focus;            // focus ring and focused text-field border
    QColor amber;            // strong amber (the dot beside the connecting notice)
    QColor onAmber;          // text on amber
    QColor amberSoft;        // soft amber fill
    QColor amberText;        // amber text and icons (the owner's crown)
    QColor successText;      // green text and icons (online, in voice)
    QColor success;          // green indicator (online dot)
    QColor successSoft;      // soft green fill
    QColor warning;          // warning text and icons; idle status
    QColor warningSoft;      // fill of warning notes and banners
    QColor danger;           // error text and error border
    QColor dangerStrong;     // strong red fill: destructive buttons, busy status, badges
    QColor dangerSoft;       // soft red fill
    QColor info;             // blue text and icons of information notes
    QColor infoSoft;         // fill of information notes
    QColor violetLight;      // light violet
    QColor violet;           // violet
    QColor violetDeep;       // deep violet (the server card's gradient, with accentSoft)
    QColor white;            // near-white
    QColor neutral1;         // untinted neutral tone 1
    QColor neutral2;         // untinted neutral tone 2
    QColor neutral3;         // untinted neutral tone 3
    QColor neutral4;         // untinted neutral tone 4
    QColor shadow1;          // shadow colour
    QColor shadow2;          // shadow colour
    QColor scrim;            // barrier behind dialogs

    static constexpr int slotCount = 45;
    struct Slot {
        const char *name;
        QColor TarvolinPalette::*colour;
    };
    // Every slot in order, by name.
    static const std::array<Slot, slotCount> &allSlots();

    static const TarvolinPalette &dark();
    static const TarvolinPalette &light();
    static const TarvolinPalette &coralLight();
    static const TarvolinPalette &coral();
    static const TarvolinPalette &indigo();

    bool operator==(const TarvolinPalette &other) const;
};

// The tint names that the preferences store and the theme picker offers.
namespace tints {
inline constexpr QStringView coralLight = u"coralLight";
inline constexpr QStringView coral = u"coral";
inline constexpr QStringView indigo = u"indigo";
}

// Linear interpolation of every channel, alpha included: `from` at 0, `to` at 1.
QColor mix(const QColor &from, const QColor &to, qreal t);
// The colour with its alpha multiplied by `alpha`.
QColor withAlpha(const QColor &colour, qreal alpha);

} // namespace tarvolin
