// The dev server's answers to a server's expressions (emoji, stickers, sounds with their probe),
// to the showcase and to the per-server profile. Expressions need the right to manage them, and
// each change is told on the gateway.
#include "demo_profiles.h"
#include "dev_replies.h"
#include "dev_server.h"

#include "api/json_value.h"
#include "api/models/showcase.h"
#include "api/routes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

namespace tarvolin {

namespace {

using dev::refusal;
using Reply = std::optional<FakeReply>;

// Counted in UTF-16 units after trimming, as QString::size() does.
constexpr int kNickLimit = 32;
// Also the divisor that turns the loudest slice into a start time, so both uses in probeOf() must
// stay on the same count.
constexpr int kPeaks = 48;
// A short sound plays at most this long.
constexpr qint64 kLongestSoundMs = 5200;

// Emoji are named as they are typed between colons; stickers and sounds carry a title.
bool isExpressionName(const QString &kind, const QString &name)
{
    // Anchored at both ends, so one character outside the set refuses the whole name. It is static
    // so that the pattern is compiled once.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_]{2,32}$"));
    if (kind == u"emojis")
        return shape.match(name).hasMatch();
    // A title may hold any characters; only its length in UTF-16 units counts.
    return name.size() >= 1 && name.size() <= 32;
}

// How many of each a server holds at most.
qsizetype limitOf(const QString &kind)
{
    // Any kind other than emojis and stickers falls to the last number, which is how sounds get
    // 24.
    return kind == u"emojis" ? 50 : kind == u"stickers" ? 20 : 24;
}

// Bounds the whole uploaded file at the probe, while kLongestSoundMs bounds the part cut from it.
constexpr qint64 kLongestFileMs = 30'000;

// Returns -1 for an unknown id, which callers must rule out before they index the list.
qsizetype indexOfId(const QJsonArray &list, const QString &id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i][u"id"].toString() == id)
            return i;
    }
    return -1;
}

// A believable analysis of a sound file: its length from its size, its loudness from its bytes.
QJsonObject probeOf(const QByteArray &bytes)
{
    // Counts 16 bytes as a millisecond, with a floor of 200: 160,000 bytes give 10,000 ms, and an
    // empty array still gives 200.
    const qint64 durationMs = std::max<qint64>(bytes.size() / 16, 200);
    QJsonArray peaks;
    int loudest = 0;
    for (int i = 0; i < kPeaks; ++i) {
        // Slice i starts at its share of the file: with 4,800 bytes, slice 2 covers bytes 200 to
        // 299. A file shorter than 48 bytes would get slices of length zero, hence the minimum of
        // one byte.
        const QByteArray slice = bytes.mid(bytes.size() * i / kPeaks, std::max<qsizetype>(1, bytes.size() / kPeaks));
        // The remainder keeps a peak between 0 and 100. It comes from a hash, so equal slices get
        // equal peaks.
        peaks.append(int(qHash(slice) % 101));
        // The strict comparison keeps the earliest of equal peaks. With slice 12 the loudest of a
        // 4,800 ms sound, start_ms becomes 1,200.
        if (peaks[i].toInt() > peaks[loudest].toInt())
            loudest = i;
    }
    // The part is suggested to start at the loudest slice.
    return QJsonObject{{"duration_ms", durationMs}, {"peaks", peaks}, {"start_ms", durationMs * loudest / kPeaks}};
}

} // namespace

// A server without an entry gets three empty lists, so callers can rely on all the keys. The
// default is not stored; only changeExpressions() and the seeding write entries.
QJsonObject DevServer::expressionsOf(const QString &guildId) const
{
    return m_expressions.value(guildId, QJsonObject{{"emojis", QJsonArray()}, {"stickers", QJsonArray()}, {"sounds", QJsonArray()}});
}

// The one path for edits made by request: it checks the right, lets how change a copy of the list,
// stores the copy, tells the clients and answers. The list is stored and the event sent whatever
// how returns, so callers must make their refusals before coming here. An empty answer from how
// becomes a 204.
std::optional<FakeReply> DevServer::changeExpressions(const QString &guildId, const QString &kind,
                                                      const std::function<std::optional<FakeReply>(QJsonArray &)> &how)
{
    if (Reply refused = refusedIn(guildId, QStringLiteral("manageExpressions")))
        return refused;
    QJsonObject all = expressionsOf(guildId);
    // Qt's JSON types are values, so this is a copy; the change is lost unless the list goes back
    // into the object and the object into m_expressions.
    QJsonArray list = all.value(kind).toArray();
    Reply answer = how(list);
    all.insert(kind, list);
    m_expressions.insert(guildId, all);
    // Sent after the store, so a client that reads the lists on hearing it finds the new ones. The
    // event names only the server, not what changed.
    broadcast(QStringLiteral("GUILD_EXPRESSIONS_UPDATE"), QJsonObject{{"guild_id", guildId}});
    return answer ? answer : Reply(FakeReply::raw(204));
}

// The caller passes the fields peculiar to the kind in expression, and the common ones are added
// here. The name, limit and upload are checked first; the right to manage is checked last, within
// changeExpressions(), and nothing is stored before that.
std::optional<FakeReply> DevServer::addExpression(const QString &guildId, const QString &kind,
                                                  const JsonValue &body, QJsonObject expression)
{
    const QString upload = body["upload_id"].text();
    const QString name = body["name"].text().trimmed();
    if (!isExpressionName(kind, name))
        return refusal(400, QStringLiteral("bad_name"));
    const QJsonArray held = expressionsOf(guildId).value(kind).toArray();
    // With 50 emojis held, the 51st is refused.
    if (held.size() >= limitOf(kind))
        return refusal(400, QStringLiteral("limit_reached"));
    // Only emojis are compared by name here, and with case: "Wave" and "wave" can stand side by
    // side, and two stickers may share a title.
    if (kind == u"emojis") {
        for (const QJsonValue &emoji : held) {
            if (emoji[u"name"].toString() == name)
                return refusal(400, QStringLiteral("name_taken"));
        }
    }
    // An unknown upload id yields an empty value, so it is refused in the same way as an empty
    // file.
    if (m_uploads.value(upload).isEmpty())
        return refusal(400, QStringLiteral("upload_failed"));
    expression.insert(u"id", m_account.newId());
    expression.insert(u"name", name);
    expression.insert(u"url", uploadUrl(upload));
    expression.insert(u"author_name", m_account.me().value(u"display_name"));
    expression.insert(u"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // The key is left out when the request names no emoji, rather than stored empty.
    if (const std::optional<QString> emoji = body["emoji"].optText())
        expression.insert(u"emoji", *emoji);
    // The lambda holds references to locals, which works because changeExpressions() runs it
    // before returning.
    return changeExpressions(guildId, kind, [&](QJsonArray &list) -> Reply {
        list.append(expression);
        return dev::json(200, expression);
    });
}

// Serves both PATCH and DELETE: a body means change the entry, no body means remove it.
std::optional<FakeReply> DevServer::editExpression(const QString &guildId, const QString &kind,
                                                   const QString &id, const std::optional<JsonValue> &body)
{
    // Drops the plural ending to form the error code: "stickers" gives "unknown_sticker". A new
    // kind has to end in a single letter that can be cut this way.
    const QString unknown = QStringLiteral("unknown_") + kind.chopped(1);
    if (body && !isExpressionName(kind, body->operator[]("name").text().trimmed()))
        return refusal(400, QStringLiteral("bad_name"));
    // changeExpressions() checks the right again; asking here first keeps a caller without it from
    // learning through the 404 which ids exist.
    if (Reply refused = refusedIn(guildId, QStringLiteral("manageExpressions")))
        return refused;
    // Has to be settled before changeExpressions(), which would store and broadcast even for a
    // missing id. It also guarantees that the index found in the lambda is not -1.
    if (indexOfId(expressionsOf(guildId).value(kind).toArray(), id) < 0)
        return refusal(404, unknown);
    return changeExpressions(guildId, kind, [&](QJsonArray &list) -> Reply {
        const qsizetype at = indexOfId(list, id);
        if (!body) {
            list.removeAt(at);
            // The empty answer turns into the 204 of a deletion.
            return std::nullopt;
        }
        // Works on a copy of the entry, so fields the request cannot change, such as id, url and
        // created_at, are carried over when it is written back.
        QJsonObject expression = list[at].toObject();
        expression.insert(u"name", (*body)["name"].text().trimmed());
        // A request without an emoji leaves the earlier one in place.
        if (const std::optional<QString> emoji = (*body)["emoji"].optText())
            expression.insert(u"emoji", *emoji);
        list[at] = expression;
        return dev::json(200, expression);
    });
}

// Lets how edit the account's member row in one server. Since found is set only when a row
// matched, an account that is not among the members gets the same 404 as one naming an unknown
// server.
std::optional<FakeReply> DevServer::setGuildProfile(const QString &guildId, const QString &accountId,
                                                    const std::function<void(QJsonObject &)> &how)
{
    bool found = false;
    m_account.changeServer(guildId, [&](DemoAccount::ServerParts parts) {
        for (qsizetype i = 0; i < parts.members.size(); ++i) {
            QJsonObject member = parts.members[i].toObject();
            if (member.value(u"account_id").toString() != accountId)
                continue;
            how(member);
            // toObject() gave a copy, so the edited row must be put back.
            parts.members[i] = member;
            found = true;
        }
    });
    return found ? FakeReply::raw(204) : refusal(404, QStringLiteral("unknown_guild"));
}

// In the handlers path[0] is the server's id and path[1], where there is one, the expression's.
// The kind strings are captured by value because these locals end with this function.
QList<DevRoute> DevServer::expressionRoutes()
{
    const QString &p = DevRoutes::kPart;
    using Request = const FakeRequest &;
    using Path = const QStringList &;
    constexpr auto kSignedIn = DevRoute::Access::SignedIn;
    const QString emojis = QStringLiteral("emojis");
    const QString stickers = QStringLiteral("stickers");
    const QString sounds = QStringLiteral("sounds");

    return {
        {"GET", routes::guildExpressions(p), kSignedIn, [this](Request, Path path) -> Reply {
             // Reading needs only that the account can view the server, not the right to manage
             // expressions.
             if (!m_account.guildView(path[0]))
                 return refusal(404, QStringLiteral("unknown_guild"));
             return dev::json(200, expressionsOf(path[0]));
         }},
        {"POST", routes::emojis(p), kSignedIn, [this, emojis](Request r, Path path) -> Reply {
             return addExpression(path[0], emojis, r.json(), QJsonObject{{"animated", false}});
         }},
        {"PATCH", routes::emoji(p, p), kSignedIn, [this, emojis](Request r, Path path) -> Reply {
             return editExpression(path[0], emojis, path[1], r.json());
         }},
        {"DELETE", routes::emoji(p, p), kSignedIn, [this, emojis](Request, Path path) -> Reply {
             return editExpression(path[0], emojis, path[1], std::nullopt);
         }},
        {"POST", routes::stickers(p), kSignedIn, [this, stickers](Request r, Path path) -> Reply {
             return addExpression(path[0], stickers, r.json(), QJsonObject());
         }},
        {"PATCH", routes::sticker(p, p), kSignedIn, [this, stickers](Request r, Path path) -> Reply {
             return editExpression(path[0], stickers, path[1], r.json());
         }},
        {"DELETE", routes::sticker(p, p), kSignedIn, [this, stickers](Request, Path path) -> Reply {
             return editExpression(path[0], stickers, path[1], std::nullopt);
         }},
        {"POST", routes::soundProbe(p), kSignedIn, [this](Request r, Path path) -> Reply {
             const QByteArray bytes = m_uploads.value(r.json()["upload_id"].text());
             if (bytes.isEmpty())
                 return refusal(400, QStringLiteral("upload_failed"));
             if (Reply refused = refusedIn(path[0], QStringLiteral("manageExpressions")))
                 return refused;
             const QJsonObject probe = probeOf(bytes);
             // At 16 bytes a millisecond, 480,000 bytes make exactly 30,000 ms and pass; 480,016
             // bytes are refused.
             if (probe.value(u"duration_ms").toInteger() > kLongestFileMs)
                 return refusal(400, QStringLiteral("sound_too_long"));
             return dev::json(200, probe);
         }},
        {"POST", routes::sounds(p), kSignedIn, [this, sounds](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             const qint64 start = body["start_ms"].truncated();
             const qint64 end = body["end_ms"].truncated();
             // The length is worked out again from the stored bytes instead of being taken from
             // the request. An unknown upload measures 200 ms here, so a part within that goes on
             // to addExpression(), which answers upload_failed.
             const qint64 duration = probeOf(m_uploads.value(body["upload_id"].text())).value(u"duration_ms").toInteger();
             // The part must lie inside the file and have a length above zero. A start of 1,000
             // and an end of 6,200 make exactly 5,200 ms and pass; an end of 6,201 does not.
             if (start < 0 || end <= start || end > duration || end - start > kLongestSoundMs)
                 return refusal(400, QStringLiteral("bad_request"));
             return addExpression(path[0], sounds, body, QJsonObject{{"start_ms", start}, {"end_ms", end}, {"gain", 1.0}});
         }},
        {"PATCH", routes::sound(p, p), kSignedIn, [this, sounds](Request r, Path path) -> Reply {
             return editExpression(path[0], sounds, path[1], r.json());
         }},
        {"DELETE", routes::sound(p, p), kSignedIn, [this, sounds](Request, Path path) -> Reply {
             return editExpression(path[0], sounds, path[1], std::nullopt);
         }},
        {"GET", routes::showcase(), kSignedIn, [this](Request r, Path) -> Reply {
             const std::optional<QJsonObject> account = meOf(r);
             const QString me = account->value(u"id").toString();
             // Until the account has saved a showcase, the one from its demo profile is shown.
             return dev::json(200, m_showcases.value(me, demoProfileOf(me, account->value(u"display_name").toString())
                                                             .value(u"showcase").toObject()));
         }},
        {"PUT", routes::showcase(), kSignedIn, [this](Request r, Path) -> Reply {
             Showcase::fromJson(r.json());   // a showcase the client could not read back is refused
             // The raw body is parsed again and kept, so this reply and later GETs return the
             // object as it was sent, not as Showcase read it.
             const QJsonObject showcase = QJsonDocument::fromJson(r.body).object();
             m_showcases.insert(meOf(r)->value(u"id").toString(), showcase);
             return dev::json(200, showcase);
         }},
        {"PUT", routes::guildProfile(p), kSignedIn, [this](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             const QString nick = body["nick"].text().trimmed();
             const QString bio = body["bio"].text().trimmed();
             if (nick.size() > kNickLimit)
                 return refusal(400, QStringLiteral("bad_name"));
             return setGuildProfile(path[0], meOf(r)->value(u"id").toString(), [&](QJsonObject &member) {
                 // An empty value removes the key, so sending a blank nick or bio clears what was
                 // set before.
                 for (const auto &[key, value] : {std::pair{u"nick", nick}, std::pair{u"bio", bio}}) {
                     if (value.isEmpty())
                         member.remove(key);
                     else
                         member.insert(key, value);
                 }
             });
         }},
        {"PUT", routes::guildAvatar(p), kSignedIn, [this](Request r, Path path) -> Reply {
             const QString upload = r.json()["upload_id"].text();
             if (m_uploads.value(upload).isEmpty())
                 return refusal(400, QStringLiteral("upload_failed"));
             return setGuildProfile(path[0], meOf(r)->value(u"id").toString(), [&](QJsonObject &member) {
                 // The address and the own_avatar mark are set together here and removed together
                 // by the DELETE below; keep them in step.
                 member.insert(u"avatar_url", uploadUrl(upload));
                 member.insert(u"own_avatar", true);
             });
         }},
        {"DELETE", routes::guildAvatar(p), kSignedIn, [this](Request r, Path path) -> Reply {
             return setGuildProfile(path[0], meOf(r)->value(u"id").toString(), [](QJsonObject &member) {
                 member.remove(u"avatar_url");
                 member.remove(u"own_avatar");
             });
         }},
    };
}

} // namespace tarvolin
