// The card a message shows in place of a link preview for a link the server recognised as a
// catalog game. Compact, it has a banner, the icon, title and genres, the description and the
// friends who played it with "About the game"; offered 480 or more with a storefront poster, it
// stands beside the poster with the facts and a strip of screenshots. Bones while the game is on
// its way; nothing for a game whose record failed or that has no title. Painted inside the tile,
// with no widget of its own.
#pragma once

#include "design_system/palette.h"
#include "ui/cards/game_card_loads.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace tarvolin {

class L10n;
class People;
class PictureCache;

namespace game_card_view {

inline constexpr int maxWidth = 440;
inline constexpr int showcaseFrom = 480;   // the width offered, before the cap

enum class Form { Hidden, Bones, Header, Showcase };

// The friends line: everyone counted, the first three drawn, and a friend playing it now.
struct Social
{
    struct Face
    {
        QString name;
        QString picture;
    };
    qsizetype count = 0;
    QList<Face> faces;
    std::optional<QString> playing;
};

// What one card draws from.
struct Inputs
{
    const GameCardLoads::Card *card = nullptr;
    const GameTerms *terms = nullptr;
    QString locale;
    Social social;
};

// `offered` is the message's width before the 440 cap.
Form formOf(const GameCardLoads::Card *card, int offered);
// The friends who played the game after the friends playing it now, each once.
Social socialOf(const People &people, const QString &gameId, const QStringList &friends);
// The genre labels of the game that have one in `locale`, the first `limit`, joined with " · ".
QString genresOf(const GameCore &game, const GameTerms *terms, const QString &locale, int limit);
// The game's description, else the storefront's; empty for none.
QString lineOf(const GameCardLoads::Card &card, const QString &locale);
// The banner of the compact form: the first screenshot, else the cover; empty for none.
QString bannerOf(const GameCardLoads::Card &card);

// The card's height at `width` in its form; 0 when hidden.
int height(Form form, const Inputs &in, int width);
void paint(QPainter *painter, const QRect &box, Form form, const Inputs &in, bool hovered,
           const TarvolinPalette &palette, const L10n &l10n, PictureCache &pictures);

}  // namespace game_card_view

} // namespace tarvolin
