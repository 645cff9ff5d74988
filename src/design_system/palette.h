// TarvolinPalette: the 45 named colours of one theme, and the five palettes the app ships.
// Screens read colours from the palette in force by slot name (TarvolinTheme::paletteOf).
#pragma once

#include <QColor>
#include <QStringView>

#include <array>

struct TarvolinPalette {
    QColor background;
    QColor frame;
    QColor surface;
    QColor surfaceRaised;
    QColor hover;
    QColor control;
    QColor border;
    QColor borderStrong;
    QColor outline;
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor textDisabled;
    QColor accent;
    QColor onAccent;
    QColor accentStrong;
    QColor accentSoft;
    QColor onAccentSoft;
    QColor accentText;
    QColor focus;
    QColor amber;
    QColor onAmber;
    QColor amberSoft;
    QColor amberText;
    QColor successText;
    QColor success;
    QColor successSoft;
    QColor warning;
    QColor warningSoft;
    QColor danger;
    QColor dangerStrong;
    QColor dangerSoft;
    QColor info;
    QColor infoSoft;
    QColor violetLight;
    QColor violet;
    QColor violetDeep;
    QColor white;
    QColor neutral1;
    QColor neutral2;
    QColor neutral3;
    QColor neutral4;
    QColor shadow1;
    QColor shadow2;
    QColor scrim;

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
