/*
 * Turns the catalog's JSON answers into plain records, field by field, mostly through the readers
 * of game_reading. A required field of the wrong kind fails the whole record, while a few optional
 * parts, such as store details and links, are left out instead. GameTerms also answers lookups,
 * with keys that its reader and label must build alike.
 */
#include "state/games/game_records.h"

namespace tarvolin {

using namespace game_reading;

// The title is filed under en, but as the only entry it is what pick returns for every locale.
GameCore GameCore::lite(QString id, QString title, std::optional<QString> iconUrl)
{
    return GameCore{.id = std::move(id), .titles = {{QStringLiteral("en"), std::move(title)}},
                    .descriptions = {}, .iconUrl = std::move(iconUrl), .coverUrl = std::nullopt,
                    .genres = {}, .categories = {}};
}

GameCore GameCore::fromJson(const JsonValue &v)
{
    // The providers are read for their type only.
    strings(v["providers"]);
    return GameCore{.id = v["id"].text(), .titles = texts(v["titles"]),
                    .descriptions = texts(v["descriptions"]), .iconUrl = v["icon_url"].optText(),
                    .coverUrl = v["cover_url"].optText(), .genres = strings(v["genres"]),
                    .categories = strings(v["categories"])};
}

GameDetails GameDetails::fromJson(const JsonValue &v)
{
    GameDetails details{.source = v["source"].textOr(QString()), .sourceUrl = v["source_url"].optText(),
                        .developers = strings(v["developers"]), .publishers = strings(v["publishers"]),
                        .platforms = strings(v["platforms"]), .releaseDate = date(v["release_date"]),
                        .links = {}};
    // A link that is not a pair of texts is left out rather than failing the page.
    for (const JsonValue &link : v["links"].items()) {
        if (link.isObject() && link["kind"].isText() && link["url"].isText())
            details.links.append({link["kind"].text(), link["url"].text()});
    }
    return details;
}

// A view without a selected provider can still have a store, because an empty optional differs
// from any text. Status and address must then both allow it.
bool StoreView::hasStore() const
{
    return status != u"core_only" && storeUrl && selectedProvider != u"igdb";
}

StoreView StoreView::fromJson(const JsonValue &v)
{
    const JsonValue game = v["game"];
    if (game.isNull())
        game.fail("expected an object");
    // The results of these three reads are dropped; they matter only when one fails, which rejects
    // the whole view.
    GameCore::fromJson(game);
    v["requested_provider"].optText();
    strings(v["platforms"]);
    // Anything but an object here gives a view without details, whereas a missing game has already
    // failed the read above.
    const JsonValue details = v["details"];
    return StoreView{
        .status = v["status"].text(),
        .selectedProvider = v["selected_provider"].optText(),
        .storeUrl = v["store_url"].optText(),
        .locale = v["locale"].optText(),
        .description = v["description"].optText(),
        .coverUrl = v["cover_url"].optText(),
        .posterUrl = v["poster_url"].optText(),
        .screenshots = strings(v["screenshots"]),
        .developers = strings(v["developers"]),
        .publishers = strings(v["publishers"]),
        .releaseDate = date(v["release_date"]),
        .details = details.isObject() ? std::optional(GameDetails::fromJson(details)) : std::nullopt,
    };
}

OwnedGame OwnedGame::fromJson(const JsonValue &v)
{
    // Null stays none, so a playtime that was not given remains distinct from zero minutes.
    auto minutes = [](const JsonValue &value) -> std::optional<qint64> {
        if (value.isNull())
            return std::nullopt;
        return value.truncated();
    };
    return OwnedGame{.gameId = v["game_id"].text(), .minutesTotal = minutes(v["minutes_total"]),
                     .minutes14d = minutes(v["minutes_14d"])};
}

// One pass looks for the exact locale and remembers the first English label on the way. With
// labels in de and en, fr gets the English one; with de alone it gets none, as there is no
// fallback to the first label.
std::optional<QString> GameTerms::label(QStringView kind, QStringView code, QStringView locale) const
{
    const auto found = labels.constFind(kind.toString() + u'/' + code.toString());
    if (found == labels.cend())
        return std::nullopt;
    std::optional<QString> english;
    for (const auto &[at, text] : *found) {
        if (at == locale)
            return text;
        if (at == u"en" && !english)
            english = text;
    }
    return english;
}

GameTerms GameTerms::fromJson(const JsonValue &v)
{
    GameTerms terms;
    // The answer's plural lists are stored under singular prefixes: the code rpg in genres becomes
    // genre/rpg. label joins kind and code the same way, so its kind must be genre or category.
    for (const auto &[key, kind] : {std::pair{"genres", u"genre/"}, std::pair{"categories", u"category/"}}) {
        for (const JsonValue &term : v[key].items()) {
            const QString code = term["code"].text();
            LocaleTexts labels;
            const JsonValue given = term["labels"];
            if (!given.isNull()) {
                if (!given.isObject())
                    given.fail("expected an object");
                // Every label must be a text.
                given.forEachField([&labels](std::string_view locale, const JsonValue &label) {
                    labels.append({QString::fromUtf8(locale.data(), qsizetype(locale.size())), label.text()});
                });
            }
            // A term without labels is stored with an empty list, for which label gives none. A
            // code repeated within its list replaces the earlier entry.
            terms.labels.insert(QString::fromUtf16(kind) + code, std::move(labels));
        }
    }
    return terms;
}

GameHit GameHit::fromJson(const JsonValue &v)
{
    return GameHit{.id = v["id"].text(), .name = v["name"].text(), .iconUrl = v["icon_url"].optText()};
}

} // namespace tarvolin
