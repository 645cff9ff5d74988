// GameCard: the light catalog record of one game: its titles by locale, its icon and its poster.
#pragma once

#include "api/json_value.h"
#include "state/games/game_reading.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace tarvolin {

struct GameCard
{
    QString id;
    LocaleTexts titles;   // locale → title, in the server's order, none blank
    std::optional<QString> iconUrl;
    std::optional<QString> posterUrl;

    // The title in `locale`, else the first title, else "".
    QString name(QStringView locale) const;

    static GameCard fromJson(const JsonValue &v);
};

} // namespace tarvolin
