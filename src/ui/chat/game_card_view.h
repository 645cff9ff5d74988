// The card a message shows in place of a link preview for a link the server recognised as a
// catalog game: the game's poster or icon, its title and "About the game". It draws from the
// catalog's held card: bones while the card is on its way, nothing for a game the catalog does
// not know or one without titles. Painted inside the tile, with no widget of its own.
#pragma once

#include "design_system/palette.h"

#include <QRect>
#include <QString>

class QPainter;

namespace tarvolin {

class GameData;
class L10n;
class PictureCache;
struct GameCard;

namespace game_card_view {

inline constexpr int maxWidth = 440;

enum class Form { Hidden, Bones, Card };

Form formOf(const GameData *catalog, const QString &gameId);
// The card's height at `width` for its form; 0 when hidden.
int height(Form form, const GameCard *card);
// The "About the game" button inside a card laid in `box`.
QRect aboutButton(const QRect &box, const L10n &l10n);

void paint(QPainter *painter, const QRect &box, Form form, const GameCard *card, bool hovered,
           const TarvolinPalette &palette, const L10n &l10n, PictureCache &pictures);

}  // namespace game_card_view

} // namespace tarvolin
