/*
 * Reads team sessions and pages of them. A session takes its fixed head at once and keeps the raw
 * object, from which list() and strings() read other parts by key on each call. A page reads its
 * sessions through the same TeamSnapshot reader.
 */
#include "api/models/team_snapshot.h"

#include "api/models/model_reading.h"

namespace tarvolin {

namespace {

QString keyText(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

} // namespace

TeamSnapshot TeamSnapshot::fromJson(const JsonValue &v)
{
    if (!v.isObject())
        v.fail("expected an object");
    // The head fields are read here, so a team with a broken id or revision fails now and not at a
    // later lookup.
    return TeamSnapshot{
        .team = v,
        .id = v["id"].text(),
        .roomId = v["room_id"].text(),
        .gameId = v["game_id"].text(),
        .revision = v["revision"].integer(),
    };
}

QStringList TeamSnapshot::list(std::string_view key) const
{
    return model::ids(team[key]);
}

QHash<QString, QString> TeamSnapshot::strings(std::string_view key) const
{
    QHash<QString, QString> result;
    const JsonValue object = team[key];
    // Returns before the fields are counted and walked, so an absent object gives an empty hash.
    if (object.isNull())
        return result;
    result.reserve(qsizetype(object.fieldCount()));
    object.forEachField([&](std::string_view name, const JsonValue &value) {
        result.insert(keyText(name), value.text());
    });
    return result;
}

TeamPageData TeamPageData::fromJson(const JsonValue &v)
{
    QHash<QString, std::int64_t> perGame;
    // Without per_game the hash stays empty, and a game missing from it has no count given, which
    // a lookup must tell apart from a zero if that matters.
    if (const JsonValue counts = v["per_game"]; !counts.isNull()) {
        perGame.reserve(qsizetype(counts.fieldCount()));
        counts.forEachField([&](std::string_view game, const JsonValue &count) {
            perGame.insert(keyText(game), count.integer());
        });
    }
    return TeamPageData{
        .items = model::list<TeamSnapshot>(v["items"]),
        .perGame = std::move(perGame),
        .personal = v["personal"].isTrue(),
        .total = v["total"].integerOr(0),
        .cursor = v["cursor"].optText(),
    };
}

} // namespace tarvolin
