// The dev server's Steam and Twitch links: an attempt whose sign-in page is a page of this
// server (signing in as a believable account, refusing, letting the attempt run out, or signing in
// as an account linked elsewhere), the permissions with their revision, the Steam library import
// that adds play times to the account's library, and unlinking.
#include "dev_replies.h"
#include "dev_server.h"

#include "api/json_value.h"
#include "api/routes.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tarvolin {

namespace {

// Each route below asks for this access, and the handlers count on it: they dereference `meOf`
// without checking that there is an account.
constexpr auto kSignedIn = DevRoute::Access::SignedIn;
// These strings also become part of the page paths, the storage keys and the refusal codes, so
// changing one changes all of those.
const QString kSteam = QStringLiteral("steam");
const QString kTwitch = QStringLiteral("twitch");
// The only permission names read from a request body; other fields are ignored both when
// confirming and when changing a link.
const QStringList kSteamPermissions{"import_library", "recent_games", "share_common",
                                    "share_hours", "recommendations", "steam_presence"};

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Gives up to 16 lowercase hex digits without padding, which is what the path pattern in
// `linkPage` accepts as an attempt id.
QString newId()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Stands in for any account and service with nothing stored, so unlinking just removes the entry.
// Revision 0 marks a Steam link not yet made; confirming one sets it to 1.
QJsonObject unlinked(const QString &service)
{
    QJsonObject link{{"linked", false}, {"available", true}};
    if (service == kSteam) {
        link.insert(u"import_available", true);
        link.insert(u"revision", 0);
        link.insert(u"status", QStringLiteral("unlinked"));
    }
    return link;
}

// The account the sign-in page signs in as.
QJsonObject found(const QString &service)
{
    // The two services name their account differently, "steam_id" against "login". The confirm
    // handler uses this object as the start of the stored link, so these keys reach the client
    // unchanged.
    if (service == kSteam)
        return {{"steam_id", "76561198042317520"}, {"display_name", "Marsh Harrier"}};
    return {{"login", "marsh_harrier"}, {"display_name", "Marsh_Harrier"}};
}

FakeReply html(int status, const QString &title, const QString &body)
{
    // Both values go into one `arg` call, which fills the places in a single pass, so a "%1"
    // inside the body would stay as it is.
    return FakeReply::raw(status,
                          QStringLiteral("<!doctype html><meta charset=utf-8><title>Dev server: %1</title>%2")
                              .arg(title, body)
                              .toUtf8(),
                          "text/html; charset=utf-8");
}

QString serviceName(const QString &service)
{
    return service == kSteam ? QStringLiteral("Steam") : QStringLiteral("Twitch");
}

} // namespace

// Keys have the form account id, slash, service, such as "42/steam". The `key` helper and the sync
// route build the same form by hand, so all three must change together.
QJsonObject DevServer::accountLink(const QString &accountId, const QString &service) const
{
    return m_accountLinks.value(accountId + u'/' + service, unlinked(service));
}

// Serves the sign-in page and its four outcomes, and gives nothing for other requests so that the
// caller can go on. It takes no account from the request; the attempt id in the path finds the
// attempt.
std::optional<FakeReply> DevServer::linkPage(const FakeRequest &request)
{
    static const QRegularExpression pagePath(
        QStringLiteral("^/dev/link/(steam|twitch)/([0-9a-f]+)(?:/(sign-in|refuse|expire|taken))?$"));
    const auto match = pagePath.match(QString::fromLatin1(request.path));
    if (request.method != "GET" || !match.hasMatch())
        return std::nullopt;
    const QString service = match.captured(1);
    const QString name = serviceName(service);
    const auto attempt = m_linkAttempts.find(match.captured(2));
    // Only a pending attempt has a page, so the first outcome chosen is final: reloading an
    // outcome link or going back to pick another gives 404. The check for the end has to come
    // first, as the others read through the iterator.
    if (attempt == m_linkAttempts.end() || attempt->service != service || attempt->status != u"pending")
        return html(404, name, QStringLiteral("<p>This sign-in has ended."));
    const QString action = match.captured(3);
    const QString base = QStringLiteral("/dev/link/%1/%2").arg(service, match.captured(2));
    if (action.isEmpty()) {
        const QString who = found(service).value(u"display_name").toString();
        return html(200, name,
                    QStringLiteral("<h1>%1</h1><p>Tarvolin asks to link your %1 account."
                                   "<p><a href=\"%2/sign-in\">Sign in as %3</a>"
                                   "<p><a href=\"%2/taken\">Sign in as an account linked to someone else</a>"
                                   "<p><a href=\"%2/refuse\">Refuse</a>"
                                   "<p><a href=\"%2/expire\">Let the sign-in run out</a>")
                        .arg(name, base, who));
    }
    // Both choices look the same to a polling client, "verified". The difference is kept in
    // `taken` and comes out only on confirming.
    if (action == u"sign-in" || action == u"taken") {
        attempt->status = QStringLiteral("verified");
        attempt->taken = action == u"taken";
        m_log(QStringLiteral("%1 link: signed in on the dev page").arg(name));
        return html(200, name, QStringLiteral("<p>Signed in. Go back to Tarvolin to finish."));
    }
    // Just "refuse" and "expire" can get this far, because the path pattern admits no other
    // action.
    attempt->status = action == u"refuse" ? QStringLiteral("cancelled") : QStringLiteral("expired");
    m_log(QStringLiteral("%1 link: the dev page %2").arg(name, action == u"refuse" ? "refused" : "let it run out"));
    return html(200, name, QStringLiteral("<p>Go back to Tarvolin."));
}

// Builds the same set of routes for both services, plus one for the Steam import. The usual path
// is to start an attempt, choose an outcome on its page, poll until it is verified, and confirm,
// which turns the attempt into a stored link.
QList<DevRoute> DevServer::linkRoutes()
{
    // Marks the variable part of a path; the handlers receive its value, here the attempt id, as
    // `parts[0]`.
    const QString &p = DevRoutes::kPart;
    using Parts = const QStringList &;
    using Request = const FakeRequest &;
    using Reply = std::optional<FakeReply>;
    QList<DevRoute> rows;
    for (const QString &service : {kSteam, kTwitch}) {
        // `service` is captured by copy here and in the handlers, because they run long after the
        // loop and its list are gone.
        const auto key = [this, service](Request r) { return meOf(r)->value(u"id").toString() + u'/' + service; };
        // The attempt of the account with the request's secret; a refusal otherwise.
        const auto attemptOf = [this, service](Request r, const QString &id) -> std::variant<LinkAttempt *, FakeReply> {
            // On success the caller gets a pointer into `m_linkAttempts`, which must not be used
            // once that attempt has been removed.
            const auto attempt = m_linkAttempts.find(id);
            // An unknown id, another service's attempt and another account's attempt all get the
            // same 404.
            if (attempt == m_linkAttempts.end() || attempt->service != service
                || attempt->accountId != meOf(r)->value(u"id").toString())
                return dev::refusal(404, QStringLiteral("unknown_attempt"));
            // A missing header is compared as an empty value and so is refused like a wrong one.
            if (r.header("X-Link-Secret").value_or(QByteArray()) != attempt->secret.toLatin1())
                return dev::refusal(403, QStringLiteral("bad_secret"));
            return &*attempt;
        };
        rows.append({
            {"GET", routes::linkedAccount(service), kSignedIn, [this, service](Request r, Parts) -> Reply {
                 const QString accountId = meOf(r)->value(u"id").toString();
                 QJsonObject link = accountLink(accountId, service);
                 // A library import moves on by one state each time the client looks.
                 const QString status = link.value(u"status").toString();
                 // After a sync has set "queued", the first look answers "running" and the second
                 // "ok". Each look stores the new state, so several clients polling together move
                 // the import on faster.
                 if (status == u"queued" || status == u"running") {
                     const bool done = status == u"running";
                     link.insert(u"status", done ? QStringLiteral("ok") : QStringLiteral("running"));
                     if (done) {
                         link.insert(u"last_success_at", now());
                         // The account counts as imported only from the step to "ok", not while
                         // the import is queued or running.
                         m_steamImported.insert(accountId);
                         m_log(QStringLiteral("Steam library imported: play times added to the library"));
                     }
                     m_accountLinks.insert(accountId + u'/' + service, link);
                 }
                 return dev::json(200, link);
             }},
            {"POST", routes::linkAttempts(service), kSignedIn, [this, service](Request r, Parts) -> Reply {
                 const QString id = newId();
                 // The secret is handed out only in this answer. The client sends it back as
                 // X-Link-Secret to poll, cancel or confirm, while the page address logged below
                 // holds just the id.
                 const QString secret = newId() + newId();
                 m_linkAttempts.insert(id, LinkAttempt{meOf(r)->value(u"id").toString(), service, secret});
                 const QString page = baseUrl().toString() + QStringLiteral("/dev/link/%1/%2").arg(service, id);
                 m_log(QStringLiteral("%1 link: the browser opens %2").arg(serviceName(service), page));
                 return dev::json(200, QJsonObject{
                     {"attempt", id}, {"poll_secret", secret}, {"authorize_url", page},
                     {"expires_at", QDateTime::currentDateTimeUtc().addSecs(300).toString(Qt::ISODate)}});
             }},
            {"GET", routes::linkAttempt(service, p), kSignedIn, [service, attemptOf](Request r, Parts parts) -> Reply {
                 auto attempt = attemptOf(r, parts[0]);
                 if (auto *refused = std::get_if<FakeReply>(&attempt))
                     return *refused;
                 const LinkAttempt &held = *std::get<LinkAttempt *>(attempt);
                 QJsonObject answer{{"status", held.status}};
                 // The account's name and id are added only once sign-in is done, so the client
                 // can show whom it is about to link before confirming.
                 if (held.status == u"verified") {
                     const QJsonObject account = found(service);
                     for (auto it = account.begin(); it != account.end(); ++it)
                         answer.insert(it.key(), it.value());
                 }
                 return dev::json(200, answer);
             }},
            {"DELETE", routes::linkAttempt(service, p), kSignedIn, [this, attemptOf](Request r, Parts parts) -> Reply {
                 auto attempt = attemptOf(r, parts[0]);
                 if (auto *refused = std::get_if<FakeReply>(&attempt))
                     return *refused;
                 m_linkAttempts.remove(parts[0]);
                 return FakeReply::raw(204);
             }},
            {"POST", routes::linkConfirm(service, p), kSignedIn, [this, service, attemptOf, key](Request r, Parts parts) -> Reply {
                 auto attempt = attemptOf(r, parts[0]);
                 if (auto *refused = std::get_if<FakeReply>(&attempt))
                     return *refused;
                 // Copied rather than referenced, because the next line removes the attempt from
                 // the container while its status is still needed.
                 const LinkAttempt held = *std::get<LinkAttempt *>(attempt);
                 // Removed before its status is judged, so a confirm uses up the attempt whatever
                 // the answer. Confirming while it is still pending gives 409, and a new attempt
                 // has to be started.
                 m_linkAttempts.remove(parts[0]);
                 // Tested before the general check, which would otherwise report an expired
                 // attempt as "not_verified". A cancelled one does end up there. The codes carry
                 // the service, as in "steam_expired" or "twitch_taken".
                 if (held.status == u"expired")
                     return dev::refusal(410, service + QStringLiteral("_expired"));
                 if (held.status != u"verified")
                     return dev::refusal(409, QStringLiteral("not_verified"));
                 if (held.taken)
                     return dev::refusal(409, service + QStringLiteral("_taken"));
                 const JsonValue body = r.json();
                 QJsonObject link = found(service);
                 link.insert(u"linked", true);
                 link.insert(u"available", true);
                 link.insert(u"linked_at", now());
                 if (service == kSteam) {
                     QJsonObject permissions;
                     // Each permission is written, and one missing from the body is stored as
                     // false, so the later reads find all six.
                     for (const QString &name : kSteamPermissions)
                         permissions.insert(name, body[name.toStdString()].isTrue());
                     link.insert(u"permissions", permissions);
                     link.insert(u"import_available", true);
                     link.insert(u"revision", 1);
                     link.insert(u"status", QStringLiteral("idle"));
                 } else {
                     link.insert(u"switches", QJsonObject{{"show_channel", body["show_channel"].isTrue()},
                                                          {"show_live", body["show_live"].isTrue()}});
                 }
                 m_accountLinks.insert(key(r), link);
                 m_log(QStringLiteral("%1 is linked as %2").arg(serviceName(service), link.value(u"display_name").toString()));
                 return dev::json(200, link);
             }},
            {"PATCH", routes::linkedAccount(service), kSignedIn, [this, service, key](Request r, Parts) -> Reply {
                 // Works on a copy that is stored only at the end, so a refused change leaves the
                 // link as it was.
                 QJsonObject link = m_accountLinks.value(key(r), unlinked(service));
                 if (!link.value(u"linked").toBool())
                     return dev::refusal(404, QStringLiteral("not_linked"));
                 const JsonValue body = r.json();
                 if (service == kSteam) {
                     // The change must name the revision it was based on. If two clients both read
                     // revision 1, the first change makes it 2 and the second, still sending 1,
                     // gets 412 and has to read again. A body without a revision counts as -1,
                     // which no link has.
                     if (body["revision"].integerOr(-1) != link.value(u"revision").toInteger())
                         return dev::refusal(412, QStringLiteral("precondition_failed"));
                     QJsonObject permissions = link.value(u"permissions").toObject();
                     for (const QString &name : kSteamPermissions) {
                         // Unlike on confirming, a missing or non-boolean field leaves the
                         // permission as it is, so a client can send just what changed.
                         if (body[name.toStdString()].isBool())
                             permissions.insert(name, body[name.toStdString()].isTrue());
                     }
                     link.insert(u"permissions", permissions);
                     link.insert(u"revision", link.value(u"revision").toInteger() + 1);
                 } else {
                     QJsonObject switches = link.value(u"switches").toObject();
                     // Twitch links have no revision, so when two changes touch the same switch
                     // the later one wins.
                     for (const char *name : {"show_channel", "show_live"}) {
                         if (body[name].isBool())
                             switches.insert(QLatin1String(name), body[name].isTrue());
                     }
                     link.insert(u"switches", switches);
                 }
                 m_accountLinks.insert(key(r), link);
                 return dev::json(200, link);
             }},
            {"DELETE", routes::linkedAccount(service), kSignedIn, [this, service, key](Request r, Parts) -> Reply {
                 const QJsonObject link = m_accountLinks.value(key(r), unlinked(service));
                 if (service == kSteam) {
                     // For Steam the revision comes in the If-Match header, in quotes as an entity
                     // tag: revision 3 is expected as "3" with its quotes. A missing header is
                     // refused too. Twitch is unlinked without such a check.
                     const QByteArray tag = '"' + QByteArray::number(link.value(u"revision").toInteger()) + '"';
                     if (r.header("If-Match") != tag)
                         return dev::refusal(412, QStringLiteral("precondition_failed"));
                     // Takes back the mark set when the import finished, so a new link starts
                     // without imported play times until it is synced again.
                     m_steamImported.remove(meOf(r)->value(u"id").toString());
                 }
                 m_accountLinks.remove(key(r));
                 m_log(QStringLiteral("%1 is unlinked").arg(serviceName(service)));
                 return FakeReply::raw(204);
             }},
        });
    }
    // Stands outside the loop because only Steam has an import; inside, the route would be added
    // twice.
    rows.append({"POST", routes::steamSync(), kSignedIn, [this](Request r, Parts) -> Reply {
        const QString key = meOf(r)->value(u"id").toString() + QStringLiteral("/steam");
        QJsonObject link = m_accountLinks.value(key, unlinked(kSteam));
        if (!link.value(u"linked").toBool())
            return dev::refusal(404, QStringLiteral("not_linked"));
        // Checked after the link itself, so an account without a link hears "not_linked" rather
        // than that the import is not allowed.
        if (!link.value(u"permissions").toObject().value(u"import_library").toBool())
            return dev::refusal(403, QStringLiteral("import_not_allowed"));
        // Only queues the import; the client's reads of the link carry it on. Syncing again during
        // an import starts it over from "queued". The revision stays the same, so a permission
        // change based on an earlier read is still accepted.
        link.insert(u"status", QStringLiteral("queued"));
        m_accountLinks.insert(key, link);
        return FakeReply::raw(202);
    }});
    return rows;
}

} // namespace tarvolin
