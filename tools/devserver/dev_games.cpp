// The dev server's game calls: the catalog and its storefronts, labels and search, the account's
// library, the games it has in common with someone, its profile pins, the executable rules, the
// resolution of a running executable, and the now-playing heartbeat, kept and shown to the
// account's friends as its presence.
#include "dev_game_catalog.h"
#include "dev_replies.h"
#include "dev_server.h"

#include "api/json_value.h"
#include "api/routes.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace tarvolin {

namespace {

// Answers game requests from the static catalog and derives most per-account data from hashes, so
// little has to be stored. gameRoutes() maps each route to a handler; handlers look the game up,
// build JSON through dev_games and send lists that can grow long through page(). State lives in
// the server: pins in m_meChanges, heartbeats in m_plays, games already asked for their stores in
// m_storesAsked, and imported accounts in m_steamImported. A handler that does not know the game
// returns no reply and leaves the answer to its caller.
constexpr auto kSignedIn = DevRoute::Access::SignedIn;
// Caps both the generated pins in pinsOf() and the ones added through pinGame().
constexpr int kMaxPins = 5;
// The heartbeat's log line prints these ids in this order and the test compares that line word for
// word, so a change here needs one there.
const QStringList kFriends{"101", "102", "103", "106", "107", "108", "109", "114"};
// For this person the common games are listed without either play time field.
const QString kHoursHidden = QStringLiteral("103");

// Gives a number from 0 to 255 that depends on the text alone, so the same account and game get
// the same answer on each request and after a restart. MD5 serves to spread the values here, not
// to protect anything.
quint8 byteOf(const QString &text)
{
    return quint8(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5)[0]);
}

// Tells a missing key from an empty one: without "limit" the callers' value_or() default applies,
// while "limit=" gives an empty string, which toInt() reads as 0 and the clamp raises to 1.
std::optional<QString> queryValue(const FakeRequest &request, const QString &key)
{
    const QUrlQuery query = request.queryItems();
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// The account's library: every third game of the catalog, with the time played; a Steam library
// import adds the Steam games among the others, with their play times on Steam.
QJsonArray library(const QString &accountId, bool steamImported)
{
    QJsonArray games;
    const QList<dev_games::Game> &catalog = dev_games::catalog();
    // The order follows the catalog, so imported games land between the others and shift the
    // offsets of later pages.
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        // An import can add positions 1, 4, 7 and so on, if the game is on Steam; positions 2, 5,
        // 8 stay out of the library either way.
        const bool fromSteam = steamImported && i % 3 == 1 && catalog[i].store == u"steam";
        if (i % 3 != 0 && !fromSteam)
            continue;
        // Hashing account and game together gives two accounts different times for the same game.
        const quint8 b = byteOf(accountId + catalog[i].id);
        // Ranges from 15 minutes for a byte of 0 to 9450 for 255.
        QJsonObject owned{{"game_id", catalog[i].id}, {"minutes_total", int(b) * 37 + 15}};
        // One byte value in four has recent play. A byte of 100 gives 3715 minutes in total and 10
        // * 7 = 70 recent ones; the recent time never exceeds the total.
        if (b % 4 == 0)
            owned.insert(u"minutes_14d", int(b % 90) * 7);
        games.append(owned);
    }
    return games;
}

// One page of a list by an offset cursor ("o<offset>").
std::optional<FakeReply> page(const QJsonArray &items, const FakeRequest &request, QJsonObject extra = {})
{
    // Text that is not a number becomes 0 and so a limit of 1.
    const int limit = std::clamp(queryValue(request, QStringLiteral("limit")).value_or("50").toInt(), 1, 100);
    int offset = 0;
    if (const std::optional<QString> cursor = queryValue(request, QStringLiteral("cursor"))) {
        bool ok = false;
        // "o50" means offset 50. Without the leading "o", ok stays false, so "50" is refused just
        // like "ox" or "o-1".
        offset = cursor->startsWith(u'o') ? cursor->mid(1).toInt(&ok) : 0;
        if (!ok || offset < 0)
            return dev::refusal(400, QStringLiteral("bad_cursor"));
    }
    QJsonArray slice;
    // An offset at or past the end gives an empty page, not an error.
    for (qsizetype i = offset; i < std::min<qsizetype>(items.size(), offset + limit); ++i)
        slice.append(items[i]);
    // The extra fields go into each page, not just the first.
    QJsonObject body = extra;
    body.insert(u"items", slice);
    // The cursor is left out on the last page, which ends the client's loop: 120 items at a limit
    // of 50 give "o50", then "o100", then none.
    if (offset + limit < items.size())
        body.insert(u"next_cursor", QStringLiteral("o%1").arg(offset + limit));
    return dev::json(200, body);
}

} // namespace

// The base address without path or trailing slash, because kPicturePath begins with a slash
// itself.
QString DevServer::origin() const
{
    return baseUrl().toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

// Fills in missing stream previews in the given message. Qt's JSON objects are copied when read,
// so each change has to be written back level by level: stream into presence, presence into the
// list, and the list into `ready`.
void DevServer::withStreamPictures(QJsonObject &ready) const
{
    QJsonArray presences = ready.value(u"presences").toArray();
    for (qsizetype i = 0; i < presences.size(); ++i) {
        QJsonObject presence = presences[i].toObject();
        QJsonObject stream = presence.value(u"stream").toObject();
        // Covers a presence without a stream as well, since a missing value reads as an empty
        // object. A preview that is already there is kept.
        if (stream.isEmpty() || stream.contains(u"thumbnail_url"))
            continue;
        if (const std::optional<QString> picture = dev_games::streamPicture(stream.value(u"game").toString(), origin())) {
            stream.insert(u"thumbnail_url", *picture);
            presence.insert(u"stream", stream);
            presences[i] = presence;
        }
    }
    ready.insert(u"presences", presences);
}

// Up to five of the account's library games pinned on its profile: none, some or all of them.
QJsonArray DevServer::pinsOf(const QString &accountId) const
{
    // Leaves the Steam import out, so importing a library does not change the generated pins.
    const QJsonArray owned = library(accountId, false);
    // The remainder runs from 0 to 6, and both 5 and 6 end as five pins: a byte of 13 gives 6, cut
    // to 5, and a byte of 14 gives none.
    const int count = std::min<int>(byteOf(accountId) % 7, kMaxPins);
    QJsonArray pins;
    for (qsizetype i = 0; i < owned.size() && pins.size() < count; ++i)
        pins.append(owned[i]["game_id"].toString());
    return pins;
}

// Cards come in the order of the ids asked for. Unknown ids are dropped without an error, so the
// answer can be shorter than the request, and a repeated id gives a repeated card.
FakeReply DevServer::gameCards(const FakeRequest &request) const
{
    const QString ids = queryValue(request, QStringLiteral("ids")).value_or(QString());
    QJsonArray items;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
        if (const dev_games::Game *game = dev_games::find(id))
            items.append(dev_games::card(*game, origin()));
    }
    return dev::json(200, QJsonObject{{"items", items}});
}

// Turns the client's report into a presence and a log line. Hidden is tested first, so a name sent
// along with it never reaches the presence; with neither, just the account and its status go out.
std::optional<FakeReply> DevServer::heartbeat(const FakeRequest &request)
{
    const QJsonObject me = withSettings(*meOf(request));
    const QString accountId = me.value(u"id").toString();
    JsonValue body;
    try {
        body = request.json();
    } catch (const FormatError &) {
        return dev::refusal(400, QStringLiteral("bad_request"));
    }
    QJsonObject presence{{"account_id", accountId}, {"status", me.value(u"status").toString(QStringLiteral("online"))}};
    QString line;
    if (body["hidden"].isTrue()) {
        // Kept for the play time; nobody sees it.
        line = QStringLiteral("plays a hidden game");
    } else if (const std::optional<QString> name = body["name"].optText()) {
        presence.insert(u"activity", *name);
        // The game id is optional: a program can be shown by its name alone. Without a name,
        // neither the id nor the start time is passed on.
        if (const std::optional<QString> gameId = body["game_id"].optText())
            presence.insert(u"game_id", *gameId);
        if (const std::optional<QString> since = body["started_at"].optText())
            presence.insert(u"activity_since", *since);
        line = QStringLiteral("plays ") + *name;
    } else {
        line = QStringLiteral("plays nothing");
    }
    // Keeps the whole body, also for a hidden game, and replaces the account's previous heartbeat.
    m_plays.insert(accountId, QJsonDocument::fromJson(body.toJsonText()).object());
    m_log(QStringLiteral("games: %1 %2; told to friends %3").arg(me.value(u"display_name").toString(), line, kFriends.join(u' ')));
    broadcast(QStringLiteral("PRESENCE_UPDATE"), presence);
    return FakeReply::raw(204);
}

// Serves both adding and removing. Repeating either one is harmless: pinning a pinned game or
// unpinning one that is not pinned leaves the list as it was and still answers 204.
std::optional<FakeReply> DevServer::pinGame(const FakeRequest &request, const QString &gameId, bool add)
{
    if (!dev_games::find(gameId))
        return dev::refusal(404, QStringLiteral("unknown_game"));
    const QJsonObject me = withSettings(*meOf(request));
    QStringList games;
    for (const QJsonValue &id : me.value(u"games").toArray())
        games.append(id.toString());
    if (add && !games.contains(gameId)) {
        // Reached for a new game only, so pinning one of the five again is not refused.
        if (games.size() >= kMaxPins)
            return dev::refusal(409, QStringLiteral("profile_games_full"));
        games.append(gameId);
    } else if (!add) {
        games.removeAll(gameId);
    }
    // Stores the full list under the account's changes, from where withSettings() brings it back
    // for the next pin and for the viewer's "pinned" flag.
    m_meChanges[me.value(u"id").toString()].insert(u"games", QJsonArray::fromStringList(games));
    return FakeReply::raw(204);
}

// Builds the route table. The handlers capture `this`, so the server has to outlive them.
QList<DevRoute> DevServer::gameRoutes()
{
    // Stands in the path for the variable part, which the handlers receive as parts[0].
    const QString &p = DevRoutes::kPart;
    using Parts = const QStringList &;
    using Request = const FakeRequest &;
    using Reply = std::optional<FakeReply>;
    auto game = [](const QString &id) { return dev_games::find(id); };
    return {
        {"GET", routes::game(p), kSignedIn, [this, game](Request, Parts parts) -> Reply {
             const dev_games::Game *found = game(parts[0]);
             return found ? Reply(dev::json(200, dev_games::core(*found, origin()))) : std::nullopt;
         }},
        {"GET", routes::gameStorefront(p), kSignedIn, [this, game](Request r, Parts parts) -> Reply {
             const dev_games::Game *found = game(parts[0]);
             const QString locale = queryValue(r, QStringLiteral("locale")).value_or(QStringLiteral("en"));
             if (!found)
                 return std::nullopt;
             // A store that does not answer at first, so that the page's note and its retry are seen.
             const bool first = !m_storesAsked.contains(found->id);
             // Marked before the refusal below returns, otherwise each retry would count as the
             // first ask again. The mark is per game, not per account.
             m_storesAsked.insert(found->id);
             if (first && dev_games::storesSilentFirst(*found))
                 return dev::refusal(503, QStringLiteral("stores_unavailable"));
             return Reply(dev::json(200, dev_games::storefront(*found, locale, origin())));
         }},
        {"GET", routes::gameViewer(p), kSignedIn, [this, game](Request r, Parts parts) -> Reply {
             if (!game(parts[0]))
                 return std::nullopt;
             QJsonArray friends;
             for (const QString &id : kFriends) {
                 // Picks roughly a third of the friends for a game, the same ones on each request.
                 if (byteOf(id + parts[0]) % 3 == 0)
                     friends.append(id);
             }
             // Read through withSettings(), so a pin made a moment ago already counts.
             const bool pinned = withSettings(*meOf(r)).value(u"games").toArray().contains(parts[0]);
             return dev::json(200, QJsonObject{{"visible_friends", friends}, {"pinned", pinned}});
         }},
        {"GET", routes::gameTaxonomy(), kSignedIn, [](Request, Parts) -> Reply { return dev::json(200, dev_games::taxonomy()); }},
        {"GET", routes::games(), kSignedIn, [this](Request r, Parts) -> Reply {
             const int limit = std::clamp(queryValue(r, QStringLiteral("limit")).value_or("24").toInt(), 1, 100);
             return dev::json(200, QJsonObject{{"items", dev_games::search(queryValue(r, QStringLiteral("q")).value_or(QString()),
                                                                           queryValue(r, QStringLiteral("locale")).value_or("en"),
                                                                           limit, origin())}});
         }},
        {"GET", routes::myGames(), kSignedIn, [this](Request r, Parts) -> Reply {
             // Two games the catalog has not loaded yet.
             const QString accountId = meOf(r)->value(u"id").toString();
             return page(library(accountId, m_steamImported.contains(accountId)), r, QJsonObject{{"missing", 2}});
         }},
        {"GET", routes::commonGames(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             // The other person's entries of the games both have, with their own play times; Kate
             // keeps her hours to herself.
             QJsonArray common;
             const QString accountId = meOf(r)->value(u"id").toString();
             // Starts from the asker's own library, so a Steam import can also add games in
             // common.
             for (const QJsonValue &owned : library(accountId, m_steamImported.contains(accountId))) {
                 const QString gameId = owned["game_id"].toString();
                 // An even byte of person and game together means the other person has it too.
                 if (byteOf(parts[0] + gameId) % 2 != 0)
                     continue;
                 QJsonObject entry{{"game_id", gameId}};
                 // The fields are left out rather than sent as 0, which would read as never
                 // played.
                 if (parts[0] != kHoursHidden) {
                     const quint8 b = byteOf(parts[0] + gameId);
                     entry.insert(u"minutes_total", int(b) * 23 + 40);
                     // The byte is even here, so this holds for multiples of 6: 66 gives 1558
                     // minutes in total and 6 * 5 = 30 recent ones.
                     if (b % 3 == 0)
                         entry.insert(u"minutes_14d", int(b % 60) * 5);
                 }
                 common.append(entry);
             }
             return page(common, r);
         }},
        {"PUT", routes::profileGame(p), kSignedIn, [this](Request r, Parts parts) -> Reply { return pinGame(r, parts[0], true); }},
        {"DELETE", routes::profileGame(p), kSignedIn, [this](Request r, Parts parts) -> Reply { return pinGame(r, parts[0], false); }},
        {"GET", routes::gameRules(), kSignedIn, [](Request r, Parts) -> Reply {
             // A missing revision or cursor is passed on as none, not as an empty string. The
             // status comes from the page, so a 410 for an old revision goes through unchanged.
             const dev_games::RulesPage rules = dev_games::rulesPage(queryValue(r, QStringLiteral("revision")),
                                                                     queryValue(r, QStringLiteral("cursor")));
             return dev::json(rules.status, rules.body);
         }},
        {"POST", routes::gameResolution(), kSignedIn, [](Request r, Parts) -> Reply {
             // Parsing and reading the fields share one try, so a FormatError from either becomes
             // a 400.
             try {
                 const JsonValue body = r.json();
                 // The store's details are optional and fall back to empty strings; the executable
                 // has no such fallback.
                 const JsonValue installation = body["installation"];
                 return dev::json(200, dev_games::resolution(body["executable"].text(),
                                                             installation["provider"].textOr(QString()),
                                                             installation["external_id"].textOr(QString())));
             } catch (const FormatError &) {
                 return dev::refusal(400, QStringLiteral("bad_request"));
             }
         }},
        {"PUT", routes::myGame(), kSignedIn, [this](Request r, Parts) -> Reply { return heartbeat(r); }},
    };
}

} // namespace tarvolin
