// The dev server's answers to the account settings: believable devices, privacy choices, a data
// archive, a Discord link through a page of its own, deletion by the e-mailed code, the intro
// state of first steps, notification settings, and avatars through picture uploads.
#include "dev_replies.h"
#include "dev_server.h"

#include "api/json_value.h"
#include "api/routes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tarvolin {

namespace {

// Counts back from now in UTC: at 12:00, stamp(3 * 3600) gives 09:00 of the same day, written with
// a closing Z.
QString stamp(qint64 secondsAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-secondsAgo).toString(Qt::ISODate);
}

// This client's session and two others the demo account is signed in on.
QJsonArray seedDevices()
{
    // The times are worked out when the list is made, so a list that is kept grows older with the
    // run. Only d1 is current, which is what stops it from being signed out below, and d4 has an
    // empty device name.
    return {
        QJsonObject{{"id", "d1"}, {"device", "Windows 11 · Tarvolin"}, {"last_seen_at", stamp(0)}, {"current", true}},
        QJsonObject{{"id", "d2"}, {"device", "iPhone 15 · Tarvolin"}, {"last_seen_at", stamp(3 * 3600)}, {"current", false}},
        QJsonObject{{"id", "d3"}, {"device", "Firefox on Linux"}, {"last_seen_at", stamp(4 * 86400)}, {"current", false}},
        QJsonObject{{"id", "d4"}, {"device", ""}, {"last_seen_at", stamp(21 * 86400)}, {"current", false}},
    };
}

// The lists here are matched exactly, letter case included; a text outside them is refused with
// bad_request.
const QStringList kIntroStates{"new", "later", "done", "skipped"};
const QStringList kLevels{"inherit", "all", "mentions", "nothing"};
// What the account may set itself to; "offline" is for the service to say.
const QStringList kStatuses{"online", "idle", "busy", "invisible"};

} // namespace

void DevServer::offerFirstSteps(QJsonObject &ready)
{
    // toArray() gives a copy, so the list has to be put back into `ready` at the end. A missing
    // list starts empty, and the check before appending keeps the feature from being listed twice.
    QJsonArray features = ready.value(u"features").toArray();
    if (!features.contains(QStringLiteral("first_steps")))
        features.append(QStringLiteral("first_steps"));
    ready.insert(u"features", features);
}

// Lays the account's changes from this run over the record it is given. The record is a copy, so
// the caller's own stays as it was, and an account without changes comes back unaltered.
QJsonObject DevServer::withSettings(QJsonObject me) const
{
    const QJsonObject changes = m_meChanges.value(me.value(u"id").toString());
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined())
            me.remove(it.key());
        else
            me.insert(it.key(), it.value());
    }
    return me;
}

// Answers the addresses that the server itself hands out under /dev. It looks up no account: the
// hex id in the path is all that ties a request to a link attempt or an upload. An empty result
// means the path is not one of these, or that a link page was asked for with something other than
// GET.
std::optional<FakeReply> DevServer::accountPage(const FakeRequest &request)
{
    static const QRegularExpression linkPage(QStringLiteral("^/dev/discord-link/([0-9a-f]+)$"));
    static const QRegularExpression uploadPath(QStringLiteral("^/dev/uploads/([0-9a-f]+)$"));
    const QString path = QString::fromLatin1(request.path);
    const QByteArray &method = request.method;

    // The browser's side of a link attempt.
    if (const auto match = linkPage.match(path); match.hasMatch() && method == "GET") {
        // A state that was never handed out, or that pollLink has already completed, ends here.
        if (!m_discordLinks.contains(match.captured(1)))
            return FakeReply::raw(404, "<!doctype html><title>Dev server</title><p>This link has ended.",
                                  "text/html; charset=utf-8");
        // Opening the page only marks the attempt as done. The account's record changes later,
        // when the client polls and pollLink finds this mark.
        m_discordLinked.insert(match.captured(1));
        return FakeReply::raw(200, "<!doctype html><title>Dev server: Discord</title><p>Discord is "
                                   "linked to the account. Go back to Tarvolin.",
                              "text/html; charset=utf-8");
    }
    // Pictures: the bytes put at an upload address, and the picture served from it.
    if (const auto match = uploadPath.match(path); match.hasMatch()) {
        const QString id = match.captured(1);
        // Bytes are taken only at an id that newUpload has made. A second PUT replaces the first
        // picture.
        if (method == "PUT" && m_uploads.contains(id)) {
            m_uploads.insert(id, request.body);
            return FakeReply::raw(200);
        }
        // An upload that is still empty counts as missing, so reading it before the bytes have
        // arrived falls through to the 404, as does any other method.
        if (method == "GET" && !m_uploads.value(id).isEmpty())
            return FakeReply::raw(200, m_uploads.value(id), "application/octet-stream");
        return dev::refusal(404, QStringLiteral("unknown_upload"));
    }
    return std::nullopt;
}

// Tells apart a state that is not a Discord attempt (empty result), an attempt whose page has not
// been opened (200 with an empty object) and one that is complete (200 with "linked"). Only the
// last changes the account.
std::optional<FakeReply> DevServer::pollLink(const QString &state)
{
    const auto link = m_discordLinks.constFind(state);
    if (link == m_discordLinks.cend())
        return std::nullopt;   // a sign-in's state
    if (!m_discordLinked.contains(state))
        return dev::json(200, QJsonObject());
    // The account id is read through the iterator, so this has to come before the attempt is
    // removed from m_discordLinks below.
    QJsonObject &changes = m_meChanges[*link];
    changes.insert(u"discord_linked", true);
    changes.insert(u"discord_name", QStringLiteral("demo_player"));
    // Both entries go, so the attempt completes once; a later poll with the same state is treated
    // as not being a Discord one.
    m_discordLinks.remove(state);
    m_discordLinked.remove(state);
    m_log(QStringLiteral("Discord is linked as demo_player"));
    return dev::json(200, QJsonObject{{"linked", true}});
}

QString DevServer::newUpload()
{
    // Base 16 gives lower-case digits without a prefix, such as "ff" for 255, which is the form
    // the path patterns in accountPage accept.
    const QString id = QString::number(QRandomGenerator::system()->generate64(), 16);
    // The empty entry marks the id as handed out but not filled. The PUT needs the entry to exist,
    // and setting the avatar needs it to hold bytes.
    m_uploads.insert(id, QByteArray());
    return id;
}

QString DevServer::uploadUrl(const QString &id) const
{
    // Has to keep the same path as the upload pattern in accountPage, which both takes the bytes
    // and serves the picture.
    return baseUrl().toString() + QStringLiteral("/dev/uploads/") + id;
}

// Builds the table of signed-in account routes. The handlers keep `this` and work on the server's
// own maps, so the rows must not outlive the server.
QList<DevRoute> DevServer::accountRoutes()
{
    // Every row here is of a signed-in account: `mine` gives its record as changed in this run,
    // with the changes to make to it.
    struct Mine
    {
        // A copy from before the handler runs, so it does not show what the handler changes. Rows
        // that answer with the account go through answerMe, which reads the record again.
        QJsonObject me;
        QString accountId;
        // Refers to the entry in m_meChanges itself: what a row inserts is stored at once, with no
        // step to save it.
        QJsonObject &changes;
    };
    using Own = std::function<FakeReply(const FakeRequest &, const QStringList &, Mine)>;
    const auto own = [this](QByteArray method, QString route, Own answer) {
        return DevRoute{std::move(method), std::move(route), DevRoute::Access::SignedIn,
                        [this, answer = std::move(answer)](const FakeRequest &request,
                                                           const QStringList &parts) {
                            // Taking the record without a check relies on the row's SignedIn
                            // access, so a row built here must not be opened to requests without
                            // an account.
                            const QJsonObject me = *meOf(request);
                            const QString accountId = me.value(u"id").toString();
                            return std::optional(
                                answer(request, parts, Mine{me, accountId, m_meChanges[accountId]}));
                        }};
    };
    const auto answerMe = [this](const FakeRequest &request) { return dev::json(200, *meOf(request)); };
    // Marks the variable part of a route; the handler gets the text found there as parts[0].
    const QString &p = DevRoutes::kPart;
    using Request = const FakeRequest &;
    using Parts = const QStringList &;

    return {
        own("GET", routes::me(), [answerMe](Request r, Parts, Mine) { return answerMe(r); }),
        own("PATCH", routes::me(), [answerMe](Request r, Parts, Mine mine) {
            const JsonValue body = r.json();
            // A name that is not sent stays as it is. Otherwise the spaces around it go first and
            // 1 to 32 UTF-16 units must remain: "  Ann  " is stored as "Ann", while a name of
            // spaces alone is refused. The refusal comes before anything is stored, so the look in
            // the same body is not applied either.
            if (!body["display_name"].isAbsent()) {
                const QString name = body["display_name"].text().trimmed();
                if (name.isEmpty() || name.size() > 32)
                    return dev::refusal(400, QStringLiteral("bad_name"));
                mine.changes.insert(u"display_name", name);
            }
            // The look: an empty text takes the cover or frame away.
            for (const char *key : {"bio", "cover", "frame"}) {
                if (body[key].isAbsent())
                    continue;
                const QString value = body[key].text();
                // An empty bio is kept as an empty text, while an empty cover or frame is stored
                // as null.
                const bool gone = value.isEmpty() && std::string_view(key) != "bio";
                mine.changes.insert(QLatin1String(key), gone ? QJsonValue(QJsonValue::Null) : QJsonValue(value));
            }
            return answerMe(r);
        }),
        own("POST", routes::imageUploads(), [this](Request, Parts, Mine) {
            // A picture takes three requests: this one for an id and an address, a PUT of the
            // bytes to that address, and a PUT of the id to the avatar route.
            const QString id = newUpload();
            return dev::json(200, QJsonObject{{"upload_id", id}, {"upload_url", uploadUrl(id)}});
        }),
        own("PUT", routes::avatar(), [this, answerMe](Request r, Parts, Mine mine) {
            const QString id = r.json()["upload_id"].text();
            // An unknown id gives empty bytes too, so this refuses both an id that was never
            // handed out and one whose picture has not been sent.
            if (m_uploads.value(id).isEmpty())
                return dev::refusal(400, QStringLiteral("upload_failed"));
            // The avatar is the upload address itself, so the bytes must stay in m_uploads for as
            // long as the account shows the picture.
            mine.changes.insert(u"avatar_url", uploadUrl(id));
            return answerMe(r);
        }),
        own("DELETE", routes::avatar(), [answerMe](Request r, Parts, Mine mine) {
            mine.changes.insert(u"avatar_url", QJsonValue::Undefined);
            return answerMe(r);
        }),
        own("PUT", routes::privacy(), [answerMe](Request r, Parts, Mine mine) {
            const JsonValue body = r.json();
            // Starts from the present choices, so that switches missing from the body survive when
            // the whole object is stored again.
            QJsonObject privacy = mine.me.value(u"privacy").toObject();
            const QString friends = body["friend_requests"].text();
            const QString messages = body["message_requests"].text();
            // The two choices allow different values: "everyone" is good for friend requests but
            // not for messages, and "friends" the other way round. Both are checked before
            // anything is written.
            if ((friends != u"everyone" && friends != u"servers") || (messages != u"servers" && messages != u"friends"))
                return dev::refusal(400, QStringLiteral("bad_request"));
            privacy.insert(u"friend_requests", friends);
            privacy.insert(u"message_requests", messages);
            // Unlike the switches below, this one does not keep its old value when it is not sent:
            // it goes on.
            privacy.insert(u"show_game", body["show_game"].flagOr(true));
            // The other game switches come one at a time; one not sent keeps its value.
            for (const char *flag : {"record_play", "share_common", "share_hours"}) {
                // A value that is not a boolean is passed over like one not sent, so the false
                // given to flagOr is never what gets stored.
                if (body[flag].isBool())
                    privacy.insert(QLatin1String(flag), body[flag].flagOr(false));
            }
            mine.changes.insert(u"privacy", privacy);
            return answerMe(r);
        }),
        own("PUT", routes::presence(), [this, answerMe](Request r, Parts, Mine mine) {
            const JsonValue body = r.json();
            const QString status = body["status"].text();
            if (!kStatuses.contains(status))
                return dev::refusal(400, QStringLiteral("bad_request"));
            QJsonObject presence{{"account_id", mine.accountId}, {"status", status}};
            mine.changes.insert(u"status", status);
            // What the body leaves out is cleared.
            const JsonValue custom = body["custom_status"];
            if (!custom.isNull() && !custom.isObject())
                return dev::refusal(400, QStringLiteral("bad_request"));
            // The custom status goes through JSON text to become a Qt value that can be kept in
            // the record and sent in the event.
            const QJsonValue customStatus = custom.isNull() ? QJsonValue(QJsonValue::Undefined)
                                                            : QJsonValue(QJsonDocument::fromJson(custom.toJsonText()).object());
            const std::optional<QString> activity = body["activity"].optText();
            mine.changes.insert(u"custom_status", customStatus);
            mine.changes.insert(u"activity", activity ? QJsonValue(*activity) : QJsonValue(QJsonValue::Undefined));
            // The event carries a custom status or an activity only when the body has one; a
            // cleared one is simply not in it.
            if (!custom.isNull())
                presence.insert(u"custom_status", customStatus);
            if (activity)
                presence.insert(u"activity", *activity);
            // Sent after the changes are stored, so the record already agrees with the event when
            // it goes out.
            broadcast(QStringLiteral("PRESENCE_UPDATE"), presence);
            return answerMe(r);
        }),
        own("PUT", routes::intro(), [answerMe](Request r, Parts, Mine mine) {
            const QString state = r.json()["state"].text();
            if (!kIntroStates.contains(state))
                return dev::refusal(400, QStringLiteral("bad_request"));
            mine.changes.insert(u"intro", state);
            return answerMe(r);
        }),
        own("GET", routes::sessions(), [this](Request, Parts, Mine mine) {
            // The list is seeded only for an account that has none, so a device signed out earlier
            // in the run does not come back with the next listing.
            if (!m_devices.contains(mine.accountId))
                m_devices.insert(mine.accountId, seedDevices());
            return dev::json(200, m_devices.value(mine.accountId));
        }),
        own("DELETE", routes::session(p), [this](Request, Parts parts, Mine mine) {
            // A reference, so the removal below changes the stored list and the next listing shows
            // it.
            QJsonArray &devices = m_devices[mine.accountId];
            for (qsizetype i = 0; i < devices.size(); ++i) {
                const QJsonObject device = devices.at(i).toObject();
                if (device.value(u"id").toString() != parts[0])
                    continue;
                // The session marked current is refused here, so this route signs out only the
                // other devices.
                if (device.value(u"current").toBool())
                    return dev::refusal(400, QStringLiteral("bad_request"));
                // Removing while counting through the list is fine because the loop is left at
                // once.
                devices.removeAt(i);
                return FakeReply::raw(204);
            }
            return dev::refusal(404, QStringLiteral("unknown_session"));
        }),
        own("GET", routes::archive(), [this](Request, Parts, Mine mine) {
            QJsonArray servers;
            // Each entry of "guilds" wraps the server in a larger view; the archive takes only its
            // "guild" part.
            for (const QJsonValue &view : m_account.ready(QString()).value(u"guilds").toArray())
                servers.append(view.toObject().value(u"guild"));
            // The account is given as changed in this run. If no device list is kept yet, the
            // archive shows a seeded one without storing it.
            return dev::json(200, QJsonObject{{"account", mine.me},
                                               {"servers", servers},
                                               {"devices", m_devices.value(mine.accountId, seedDevices())},
                                               {"exported_at", stamp(0)}});
        }),
        own("POST", routes::discord(), [this](Request, Parts, Mine mine) {
            const QString state = QString::number(QRandomGenerator::system()->generate64(), 16);
            // pollLink is given only the state, so the account it belongs to has to be remembered
            // here.
            m_discordLinks.insert(state, mine.accountId);
            // The path must fit the link page pattern in accountPage, which is what answers the
            // browser there.
            const QString page = baseUrl().toString() + QStringLiteral("/dev/discord-link/") + state;
            m_log(QStringLiteral("Discord link: the browser opens %1").arg(page));
            return dev::json(200, QJsonObject{{"state", state}, {"url", page}});
        }),
        own("DELETE", routes::discord(), [answerMe](Request r, Parts, Mine mine) {
            mine.changes.insert(u"discord_linked", false);
            mine.changes.insert(u"discord_name", QJsonValue::Undefined);
            return answerMe(r);
        }),
        own("POST", routes::deletion(), [this](Request r, Parts, Mine mine) {
            const QString email = mine.me.value(u"email").toString().toLower();
            const auto pending = m_codes.constFind(email);
            if (pending == m_codes.cend())
                return dev::refusal(400, QStringLiteral("code_expired"));
            // A wrong code leaves the pending one in place, so the right one can still be sent
            // after it.
            if (pending->code != r.json()["code"].text())
                return dev::refusal(400, QStringLiteral("bad_code"));
            // Taken out once it has matched, so the same code cannot be used a second time.
            m_codes.remove(email);
            m_log(QStringLiteral("%1 asked to delete the account: it goes in 30 days").arg(email));
            // Only the date is worked out, 30 days from now in UTC; the account and its changes
            // stay in place.
            return dev::json(200, QJsonObject{{"deletes_at", QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate)}});
        }),
        own("PUT", routes::notifySetting(p), [](Request r, Parts parts, Mine) {
            // Nothing is stored: the answer is put together from the target in the path and the
            // checked level.
            const JsonValue body = r.json();
            const QString level = body["level"].text();
            if (!kLevels.contains(level))
                return dev::refusal(400, QStringLiteral("bad_request"));
            QJsonObject setting{{"target_id", parts[0]}, {"level", level}};
            // The time is handed back as the text that came in, without being read as a date, and
            // is left out when the body has none.
            if (const std::optional<QString> until = body["muted_until"].optText())
                setting.insert(u"muted_until", *until);
            return dev::json(200, setting);
        }),
    };
}

} // namespace tarvolin
