// The catalog's records besides the light card: the full record of a game, its storefront in one
// locale with the catalog's details, a game of a library, the genre and category labels and a
// search hit. All are plain values read strictly: a wrongly typed key fails the whole read.
#pragma once

#include "api/json_value.h"
#include "state/games/game_reading.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tarvolin {

struct GameCore
{
    QString id;
    LocaleTexts titles;
    LocaleTexts descriptions;
    std::optional<QString> iconUrl;
    std::optional<QString> coverUrl;
    QStringList genres;       // term codes
    QStringList categories;   // term codes

    QString title(QStringView locale) const { return game_reading::pick(titles, locale); }
    QString description(QStringView locale) const { return game_reading::pick(descriptions, locale); }

    // A record made without the network, from a name and icon already held.
    static GameCore lite(QString id, QString title, std::optional<QString> iconUrl);
    static GameCore fromJson(const JsonValue &v);
};

struct GameLink
{
    QString kind;
    QString url;

    bool operator==(const GameLink &) const = default;
};

struct GameDetails
{
    QString source;
    std::optional<QString> sourceUrl;
    QStringList developers;
    QStringList publishers;
    QStringList platforms;
    std::optional<QDateTime> releaseDate;
    QList<GameLink> links;

    static GameDetails fromJson(const JsonValue &v);
};

// The storefront of one game in one locale.
struct StoreView
{
    QString status;
    std::optional<QString> selectedProvider;
    std::optional<QString> storeUrl;
    std::optional<QString> locale;
    std::optional<QString> description;
    std::optional<QString> coverUrl;
    std::optional<QString> posterUrl;
    QStringList screenshots;
    QStringList developers;
    QStringList publishers;
    std::optional<QDateTime> releaseDate;
    std::optional<GameDetails> details;

    // A store page to open: not a core-only record, an address, and not the reference catalog.
    bool hasStore() const;

    static StoreView fromJson(const JsonValue &v);
};

// A game of a library, with the minutes played in all and in the last 14 days.
struct OwnedGame
{
    QString gameId;
    std::optional<qint64> minutesTotal;
    std::optional<qint64> minutes14d;

    bool operator==(const OwnedGame &) const = default;
    static OwnedGame fromJson(const JsonValue &v);
};

// The account's library: its games and how many more the catalog has not loaded yet.
struct GameLibrary
{
    QList<OwnedGame> games;
    qint64 missing = 0;
};

// The labels of genres and categories by kind, code and locale.
struct GameTerms
{
    QHash<QString, LocaleTexts> labels;   // "genre/<code>" or "category/<code>" → labels

    // The label for `locale`, else for "en", else none.
    std::optional<QString> label(QStringView kind, QStringView code, QStringView locale) const;

    static GameTerms fromJson(const JsonValue &v);
};

struct GameHit
{
    QString id;
    QString name;
    std::optional<QString> iconUrl;

    static GameHit fromJson(const JsonValue &v);
};

} // namespace tarvolin
