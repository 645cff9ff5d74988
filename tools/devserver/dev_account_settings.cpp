// The dev server's answers to the account settings: believable devices, privacy choices, a data
// archive, a Discord link through a page of its own, deletion by the e-mailed code, the intro
// state of first steps, notification settings, and avatars through picture uploads.
#include "dev_server.h"

#include "api/errors.h"
#include "api/json_value.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

FakeReply answerJson(int status, const QJsonValue &body)
{
    const QJsonDocument document = body.isArray() ? QJsonDocument(body.toArray())
                                                  : QJsonDocument(body.toObject());
    return FakeReply::json(status, document.toJson(QJsonDocument::Compact));
}

FakeReply refused(int status, const QString &error)
{
    return answerJson(status, QJsonObject{{"error", error}});
}

QString stamp(qint64 secondsAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-secondsAgo).toString(Qt::ISODate);
}

// This client's session and two others the demo account is signed in on.
QJsonArray seedDevices()
{
    return {
        QJsonObject{{"id", "d1"}, {"device", "Windows 11 · Tarvolin"}, {"last_seen_at", stamp(0)}, {"current", true}},
        QJsonObject{{"id", "d2"}, {"device", "iPhone 15 · Tarvolin"}, {"last_seen_at", stamp(3 * 3600)}, {"current", false}},
        QJsonObject{{"id", "d3"}, {"device", "Firefox on Linux"}, {"last_seen_at", stamp(4 * 86400)}, {"current", false}},
        QJsonObject{{"id", "d4"}, {"device", ""}, {"last_seen_at", stamp(21 * 86400)}, {"current", false}},
    };
}

const QStringList kIntroStates{"new", "later", "done", "skipped"};
const QStringList kLevels{"inherit", "all", "mentions", "nothing"};

} // namespace

void DevServer::offerFirstSteps(QJsonObject &ready)
{
    QJsonArray features = ready.value(u"features").toArray();
    if (!features.contains(QStringLiteral("first_steps")))
        features.append(QStringLiteral("first_steps"));
    ready.insert(u"features", features);
}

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

std::optional<FakeReply> DevServer::accountSettings(const FakeRequest &request)
{
    static const QRegularExpression sessionPath(QStringLiteral("^/api/v1/me/sessions/([^/]+)$"));
    static const QRegularExpression notifyPath(QStringLiteral("^/api/v1/me/notifications/(\\d+)$"));
    static const QRegularExpression pollPath(QStringLiteral("^/api/v1/auth/discord/([0-9a-f]+)$"));
    static const QRegularExpression linkPage(QStringLiteral("^/dev/discord-link/([0-9a-f]+)$"));
    const QString path = QString::fromLatin1(request.path);
    const QByteArray &method = request.method;

    // The browser's side of a link attempt, and its poll, which the sign-in shares.
    if (const auto match = linkPage.match(path); match.hasMatch() && method == "GET") {
        if (!m_discordLinks.contains(match.captured(1)))
            return FakeReply::raw(404, "<!doctype html><title>Dev server</title><p>This link has ended.",
                                  "text/html; charset=utf-8");
        m_discordLinked.insert(match.captured(1));
        return FakeReply::raw(200, "<!doctype html><title>Dev server: Discord</title><p>Discord is "
                                   "linked to the account. Go back to Tarvolin.",
                              "text/html; charset=utf-8");
    }
    if (const auto match = pollPath.match(path); match.hasMatch() && method == "GET") {
        const QString state = match.captured(1);
        const auto link = m_discordLinks.constFind(state);
        if (link == m_discordLinks.cend())
            return std::nullopt;   // a sign-in's state
        if (!m_discordLinked.contains(state))
            return answerJson(200, QJsonObject());
        QJsonObject &changes = m_meChanges[*link];
        changes.insert(u"discord_linked", true);
        changes.insert(u"discord_name", QStringLiteral("demo_player"));
        m_discordLinks.remove(state);
        m_discordLinked.remove(state);
        m_log(QStringLiteral("Discord is linked as demo_player"));
        return answerJson(200, QJsonObject{{"linked", true}});
    }

    // Pictures: an upload address, the bytes put there, and the picture served from it.
    static const QRegularExpression uploadPath(QStringLiteral("^/dev/uploads/([0-9a-f]+)$"));
    if (const auto match = uploadPath.match(path); match.hasMatch()) {
        const QString id = match.captured(1);
        if (method == "PUT" && m_uploads.contains(id)) {
            m_uploads.insert(id, request.body);
            return FakeReply::raw(200);
        }
        if (method == "GET" && !m_uploads.value(id).isEmpty())
            return FakeReply::raw(200, m_uploads.value(id), "application/octet-stream");
        return refused(404, QStringLiteral("unknown_upload"));
    }
    if (method == "POST" && path == u"/api/v1/uploads/image" && meOf(request)) {
        const QString id = QString::number(QRandomGenerator::system()->generate64(), 16);
        m_uploads.insert(id, QByteArray());
        return answerJson(200, QJsonObject{{"upload_id", id},
                                           {"upload_url", baseUrl().toString() + QStringLiteral("/dev/uploads/") + id}});
    }

    if (!path.startsWith(u"/api/v1/me/") && path != u"/api/v1/me")
        return std::nullopt;
    const std::optional<QJsonObject> me = meOf(request);
    if (!me)
        return std::nullopt;   // refused as unauthorized further on
    const QString accountId = me->value(u"id").toString();
    QJsonObject &changes = m_meChanges[accountId];
    const auto answerMe = [&] { return answerJson(200, *meOf(request)); };

    try {
        if (method == "PATCH" && path == u"/api/v1/me") {
            const QString name = request.json()["display_name"].text().trimmed();
            if (name.isEmpty() || name.size() > 32)
                return refused(400, QStringLiteral("bad_name"));
            changes.insert(u"display_name", name);
            return answerMe();
        }
        if (method == "PUT" && path == u"/api/v1/me/avatar") {
            const QString id = request.json()["upload_id"].text();
            if (m_uploads.value(id).isEmpty())
                return refused(400, QStringLiteral("upload_failed"));
            changes.insert(u"avatar_url", baseUrl().toString() + QStringLiteral("/dev/uploads/") + id);
            return answerMe();
        }
        if (method == "DELETE" && path == u"/api/v1/me/avatar") {
            changes.insert(u"avatar_url", QJsonValue::Undefined);
            return answerMe();
        }
        if (method == "PUT" && path == u"/api/v1/me/privacy") {
            const JsonValue body = request.json();
            QJsonObject privacy = me->value(u"privacy").toObject();
            const QString friends = body["friend_requests"].text();
            const QString messages = body["message_requests"].text();
            if ((friends != u"everyone" && friends != u"servers") || (messages != u"servers" && messages != u"friends"))
                return refused(400, QStringLiteral("bad_request"));
            privacy.insert(u"friend_requests", friends);
            privacy.insert(u"message_requests", messages);
            privacy.insert(u"show_game", body["show_game"].flagOr(true));
            changes.insert(u"privacy", privacy);
            return answerMe();
        }
        if (method == "PUT" && path == u"/api/v1/me/intro") {
            const QString state = request.json()["state"].text();
            if (!kIntroStates.contains(state))
                return refused(400, QStringLiteral("bad_request"));
            changes.insert(u"intro", state);
            return answerMe();
        }
        if (path == u"/api/v1/me/sessions" && method == "GET") {
            if (!m_devices.contains(accountId))
                m_devices.insert(accountId, seedDevices());
            return answerJson(200, m_devices.value(accountId));
        }
        if (const auto match = sessionPath.match(path); match.hasMatch() && method == "DELETE") {
            QJsonArray &devices = m_devices[accountId];
            for (qsizetype i = 0; i < devices.size(); ++i) {
                const QJsonObject device = devices.at(i).toObject();
                if (device.value(u"id").toString() != match.captured(1))
                    continue;
                if (device.value(u"current").toBool())
                    return refused(400, QStringLiteral("bad_request"));
                devices.removeAt(i);
                return FakeReply::raw(204);
            }
            return refused(404, QStringLiteral("unknown_session"));
        }
        if (method == "GET" && path == u"/api/v1/me/archive") {
            QJsonObject account = *me;
            QJsonArray servers;
            for (const QJsonValue &view : m_account.ready(QString()).value(u"guilds").toArray())
                servers.append(view.toObject().value(u"guild"));
            return answerJson(200, QJsonObject{{"account", account},
                                               {"servers", servers},
                                               {"devices", m_devices.value(accountId, seedDevices())},
                                               {"exported_at", stamp(0)}});
        }
        if (method == "POST" && path == u"/api/v1/me/discord") {
            const QString state = QString::number(QRandomGenerator::system()->generate64(), 16);
            m_discordLinks.insert(state, accountId);
            const QString page = baseUrl().toString() + QStringLiteral("/dev/discord-link/") + state;
            m_log(QStringLiteral("Discord link: the browser opens %1").arg(page));
            return answerJson(200, QJsonObject{{"state", state}, {"url", page}});
        }
        if (method == "DELETE" && path == u"/api/v1/me/discord") {
            changes.insert(u"discord_linked", false);
            changes.insert(u"discord_name", QJsonValue::Undefined);
            return answerMe();
        }
        if (method == "POST" && path == u"/api/v1/me/deletion") {
            const QString email = me->value(u"email").toString().toLower();
            const auto pending = m_codes.constFind(email);
            if (pending == m_codes.cend())
                return refused(400, QStringLiteral("code_expired"));
            if (pending->code != request.json()["code"].text())
                return refused(400, QStringLiteral("bad_code"));
            m_codes.remove(email);
            m_log(QStringLiteral("%1 asked to delete the account: it goes in 30 days").arg(email));
            return answerJson(200, QJsonObject{{"deletes_at", QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate)}});
        }
        if (const auto match = notifyPath.match(path); match.hasMatch() && method == "PUT") {
            const JsonValue body = request.json();
            const QString level = body["level"].text();
            if (!kLevels.contains(level))
                return refused(400, QStringLiteral("bad_request"));
            QJsonObject setting{{"target_id", match.captured(1)}, {"level", level}};
            if (const std::optional<QString> until = body["muted_until"].optText())
                setting.insert(u"muted_until", *until);
            return answerJson(200, setting);
        }
    } catch (const FormatError &) {
        return refused(400, QStringLiteral("bad_request"));
    }
    return std::nullopt;
}
