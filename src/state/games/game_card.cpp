/*
 * Reads the light card from the catalog's JSON and leaves the choice of title by locale to
 * game_reading::pick.
 */
#include "state/games/game_card.h"

namespace tarvolin {

QString GameCard::name(QStringView locale) const
{
    return game_reading::pick(titles, locale);
}

GameCard GameCard::fromJson(const JsonValue &v)
{
    return GameCard{.id = v["id"].text(), .titles = game_reading::texts(v["titles"]),
                    .iconUrl = v["icon_url"].optText(), .posterUrl = v["poster_url"].optText()};
}

} // namespace tarvolin
