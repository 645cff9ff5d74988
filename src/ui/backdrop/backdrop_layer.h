// One chat backdrop as drawn behind a pane: a preset (diagonal gradient, glow, veil, pattern)
// or the own picture (surface, picture, veil), from the settings or from a pending choice.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace tarvolin {

class Preferences;
struct TarvolinPalette;

struct BackdropLayer
{
    static constexpr int kTile = 288;   // the pattern's repetition in the chat

    std::optional<QString> preset;
    std::optional<QByteArray> picture;   // the own picture's bytes
    double dim = 0.4;
    bool blur = true;
    int tile = kTile;

    // The layer the settings ask for: the own picture when chosen and stored, else a preset;
    // none for no backdrop, a picture that is not stored or a key that is no preset.
    static std::optional<BackdropLayer> of(const Preferences &preferences);

    // Fills `box` bottom to top; `dark` picks the preset's colours and the pattern's tint.
    void paint(QPainter *painter, const QRectF &box, const TarvolinPalette &palette, bool dark) const;
};

// The pattern's tint: white at 6 % on dark, black at 7 % on light.
QColor patternTint(bool dark);

} // namespace tarvolin
