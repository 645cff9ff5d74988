/*
 * Answers a client's HTTP calls and gateway frames from a demo account plus the accounts that sign
 * up during the run. A request goes through answer: devPage comes first, without a token check,
 * then the route table, whose SignedIn rows are checked against m_tokens before their handler
 * runs. Signing in is a chain of steps from a mailed code or a Discord state to a token, or to a
 * signup token that signUp exchanges for a new account. Posting, editing, pinning and reacting
 * also broadcast the change, which reaches the gateway connections that have identified or resumed
 * with a known token.
 */
#include "dev_server.h"

#include "dev_game_catalog.h"
#include "demo_expressions.h"
#include "dev_gifs.h"

#include "dev_large_account.h"
#include "dev_sounds.h"

#include "demo_forms.h"
#include "dev_replies.h"
#include "state/store/conversations.h"

#include "api/errors.h"
#include "api/json_value.h"

#include <QJsonArray>
#include <QDate>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace tarvolin {

namespace {

using dev::json;
using dev::refusal;

// Each byte becomes two hex digits, so randomText(12) is 24 characters long. Lower-case hex is
// also what devPage's pattern for a Discord state expects.
QString randomText(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return QString::fromLatin1(random.toHex());
}

// The youngest age the service takes.
constexpr int kMinimumAge = 14;
// Compared with QString::size, which counts UTF-16 units, so a character outside the basic plane,
// as many emoji are, uses two of the 32.
constexpr int kNameLimit = 32;

// The bound is exclusive, so the number runs from 0 to 999999; the padding keeps six digits,
// turning 42 into 000042.
QString sixDigits()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10,
                                    QLatin1Char('0'));
}

} // namespace

// m_media is built from m_mediaKeys, so the class has to declare the keys before it. Their random
// half is new on each start, so a voice token from an earlier run does not fit this one.
DevServer::DevServer(quint16 port, Log log, QObject *parent)
    : QObject(parent), m_backend(this, port), m_log(std::move(log)),
      m_mediaKeys{QStringLiteral("devserver"), randomText(32)}, m_media(m_mediaKeys),
      m_routes(QStringLiteral("/api/v1"), routeTable())
{
    m_media.listen();
    m_backend.on("GET", "/route", FakeReply::raw(200, "site", "text/plain"));
    m_backend.on("GET", "/healthz", FakeReply::raw(200, "ok", "text/plain"));
    serveReleases(false);
    seedSoundboard();
    seedDemoExpressions();
    seedServerSettings();
    m_backend.setFallback([this](const FakeRequest &request) { return answer(request); });
    connect(&m_backend.gateway(), &FakeGateway::connected, this, &DevServer::onConnected);
    connect(&m_backend.gateway(), &FakeGateway::frameReceived, this, &DevServer::onFrame);
    connect(&m_backend, &FakeBackend::requestReceived, this, [this] {
        if (m_requestLog) {
            // Takes the request from the end of the backend's list, which relies on the signal
            // coming after the request is stored and before the next one is.
            const FakeRequest &request = m_backend.requests().last();
            const QByteArray query = request.query.isEmpty() ? QByteArray() : '?' + request.query;
            m_requestLog(QString::fromLatin1(request.method + ' ' + request.path + query));
        }
    });
}

// devPage is asked before the route table because a browser that opens a page or a picture sends
// no token. An empty result from a handler goes back to the backend just like a path that no row
// has.
std::optional<FakeReply> DevServer::answer(const FakeRequest &request)
{
    // A handler may let a FormatError escape while it reads the body; the one catch here turns it
    // into a 400.
    try {
        if (std::optional<FakeReply> page = devPage(request))
            return page;
        const std::optional<DevRoutes::Match> match = m_routes.find(request);
        if (!match)
            return std::nullopt;
        // Checked before the handler runs, so a call without a valid token gets 401 even when its
        // body is malformed too.
        if (match->row->access == DevRoute::Access::SignedIn && !isSignedIn(request))
            return refusal(401, QStringLiteral("unauthorized"));
        return match->row->answer(request, match->parts);
    } catch (const FormatError &) {
        return refusal(400, QStringLiteral("bad_request"));
    }
}

// A GET under one of the picture or sound prefixes is settled there: an unknown name returns none
// at once, without asking the pages further down.
std::optional<FakeReply> DevServer::devPage(const FakeRequest &request)
{
    // For /dev/discord/3fa9/link the first capture is 3fa9 and the second is /link, which selects
    // Linking; without the suffix the second is empty and the stage is NewUser.
    static const QRegularExpression discordPagePath(QStringLiteral("^/dev/discord/([0-9a-f]+)(/link)?$"));
    const QString path = QString::fromLatin1(request.path);
    const bool get = request.method == "GET";
    if (const auto match = discordPagePath.match(path); get && match.hasMatch()) {
        return discordPage(match.captured(1), match.captured(2).isEmpty() ? DiscordStage::NewUser
                                                                          : DiscordStage::Linking);
    }
    // The demo's pictures load like any picture on the web, without the account's token.
    if (get && path.startsWith(QLatin1String(demo::kPicturePath))) {
        const auto png = demo::picture(path.mid(qsizetype(std::strlen(demo::kPicturePath))));
        return png ? std::optional(FakeReply::raw(200, *png, "image/png")) : std::nullopt;
    }
    if (get && path.startsWith(QLatin1String(dev_games::kPicturePath))) {
        const auto png = dev_games::picture(path.mid(qsizetype(std::strlen(dev_games::kPicturePath))));
        return png ? std::optional(FakeReply::raw(200, *png, "image/png")) : std::nullopt;
    }
    if (get && path.startsWith(QLatin1String(demo_expressions::kPicturePath))) {
        const auto png = demo_expressions::picture(path.mid(qsizetype(std::strlen(demo_expressions::kPicturePath))));
        return png ? std::optional(FakeReply::raw(200, *png, "image/png")) : std::nullopt;
    }
    if (get && path.startsWith(QLatin1String(dev_sounds::kPath))) {
        const auto wav = dev_sounds::wav(path.mid(qsizetype(std::strlen(dev_sounds::kPath))));
        return wav ? std::optional(FakeReply::raw(200, *wav, "audio/wav")) : std::nullopt;
    }
    if (std::optional<FakeReply> gifs = dev_gifs::answer(request, baseUrl(), m_log))
        return gifs;
    if (std::optional<FakeReply> link = linkPage(request))
        return link;
    return accountPage(request);
}

bool DevServer::isSignedIn(const FakeRequest &request) const
{
    return meOf(request).has_value();
}

// Follows the token to an account id, and the id to its data. An id that is not among
// m_newAccounts stands for the demo account, and withSettings is applied to either.
std::optional<QJsonObject> DevServer::meOf(const FakeRequest &request) const
{
    const QByteArray authorization = request.header("Authorization").value_or(QByteArray());
    if (!authorization.startsWith("Bearer "))
        return std::nullopt;
    const auto account = m_tokens.constFind(QString::fromLatin1(authorization.mid(7)));
    if (account == m_tokens.cend())
        return std::nullopt;
    return withSettings(m_newAccounts.value(*account, m_account.me()));
}

// Expects the address trimmed and in lower case, as verify passes it. The demo account's address
// is lowered here; a new account's was already in lower case when it was stored.
std::optional<QString> DevServer::accountOf(const QString &email) const
{
    const QJsonObject demo = m_account.me();
    if (demo.value(u"email").toString().toLower() == email)
        return demo.value(u"id").toString();
    for (auto it = m_newAccounts.cbegin(); it != m_newAccounts.cend(); ++it) {
        if (it->value(u"email").toString() == email)
            return it.key();
    }
    return std::nullopt;
}

bool DevServer::isTaken(const QString &username) const
{
    if (m_account.me().value(u"username").toString() == username)
        return true;
    for (const QJsonObject &account : m_newAccounts) {
        if (account.value(u"username").toString() == username)
            return true;
    }
    return false;
}

// Adds a token beside those the account already has, so one sign-in does not end another.
QString DevServer::signInAs(const QString &accountId)
{
    const QString token = randomText(24);
    m_tokens.insert(token, accountId);
    return token;
}

FakeReply DevServer::mailCode(const FakeRequest &request)
{
    const QString email = request.json()["email"].text().trimmed().toLower();
    if (!email.contains(u'@'))
        return refusal(400, QStringLiteral("bad_email"));
    const QString code = sixDigits();
    // Inserting replaces an earlier code for the address, so the newest code counts and its tries
    // start afresh.
    m_codes.insert(email, {code, kCodeTries});
    m_log(QStringLiteral("code for %1: %2").arg(email, code));
    return json(200, QJsonObject());
}

// A wrong code costs a try; a right one is used up. The reply then depends on the address: a token
// when an account has it, or a signup token when none does.
FakeReply DevServer::verify(const FakeRequest &request)
{
    const JsonValue body = request.json();
    const QString email = body["email"].text().trimmed().toLower();
    const QString code = body["code"].text().trimmed();
    const auto pending = m_codes.find(email);
    if (pending == m_codes.end())
        return refusal(400, QStringLiteral("code_expired"));
    if (pending->code != code) {
        // With two tries left, a wrong code answers tries_left 1; the next wrong one reaches 0 and
        // drops the code, so the client has to ask for a new one.
        if (--pending->triesLeft <= 0) {
            m_codes.erase(pending);
            return refusal(400, QStringLiteral("too_many_tries"));
        }
        return json(400, QJsonObject{{"error", "bad_code"}, {"tries_left", pending->triesLeft}});
    }
    const std::optional<QString> ticket = body["discord_ticket"].optText();
    // Checked before the code is erased, so a ticket that is unknown or was issued for another
    // address does not use the code up.
    if (ticket && m_linkTickets.value(*ticket) != email)
        return refusal(400, QStringLiteral("discord_expired"));
    m_codes.erase(pending);
    const std::optional<QString> account = accountOf(email);
    if (!account) {
        // An address nobody has: the client goes on to the profile step.
        const QString signupToken = randomText(16);
        m_signups.insert(signupToken, {email});
        m_log(QStringLiteral("%1 is new here: choose a profile in the client").arg(email));
        return json(200, QJsonObject{{"signup_token", signupToken}});
    }
    if (ticket) {
        m_linkTickets.remove(*ticket);
        m_log(QStringLiteral("Discord is linked to %1").arg(email));
    }
    m_log(QStringLiteral("%1 signed in").arg(email));
    return json(200, QJsonObject{{"token", signInAs(*account)}});
}

// The signup token is spent only at the end, so a refusal for a bad name or birth date leaves it
// valid and the client can send the form again.
FakeReply DevServer::signUp(const FakeRequest &request)
{
    static const QRegularExpression username(QStringLiteral("^[a-z0-9._]{2,32}$"));
    const JsonValue body = request.json();
    const auto signup = m_signups.constFind(body["signup_token"].text());
    if (signup == m_signups.cend())
        return refusal(400, QStringLiteral("signup_expired"));
    const QString name = body["username"].text();
    if (!username.match(name).hasMatch())
        return refusal(400, QStringLiteral("bad_username"));
    if (isTaken(name))
        return refusal(409, QStringLiteral("username_taken"));
    QString displayName = body["display_name"].text().trimmed();
    if (displayName.size() > kNameLimit)
        return refusal(400, QStringLiteral("bad_name"));
    if (displayName.isEmpty())
        displayName = name;
    const QDate born = QDate::fromString(body["birth_date"].text(), Qt::ISODate);
    if (!born.isValid() || born > QDate::currentDate())
        return refusal(400, QStringLiteral("bad_birth_date"));
    // On the fourteenth birthday itself the two dates are equal and the sign-up passes; a day
    // earlier addYears gives tomorrow's date and it is refused.
    if (born.addYears(kMinimumAge) > QDate::currentDate())
        return refusal(403, QStringLiteral("too_young"));

    const QString id = QString::number(m_nextAccount++);
    // Starts from a copy of the demo account, so a field that is not replaced below keeps the
    // demo's value.
    QJsonObject me = m_account.me();
    me.insert(u"id", id);
    me.insert(u"username", name);
    me.insert(u"display_name", displayName);
    me.insert(u"email", signup->email);
    me.insert(u"games", QJsonArray());
    me.insert(u"intro", QStringLiteral("new"));   // first steps come next
    m_newAccounts.insert(id, me);
    m_log(QStringLiteral("%1 signed up as %2").arg(signup->email, name));
    // The account and the log line above still read the email through this iterator, so the entry
    // must not be erased any earlier.
    m_signups.erase(signup);
    return json(200, QJsonObject{{"token", signInAs(id)}, {"me", me}});
}

// Reserves nothing, so signUp asks isTaken again when the form arrives.
FakeReply DevServer::usernameCheck(const QString &name) const
{
    return json(200, QJsonObject{{"available", !isTaken(name)}});
}

// The state ties three calls together: this one hands it out, discordPage moves it on when the
// browser opens the page, and pollDiscord reads the outcome.
FakeReply DevServer::startDiscord()
{
    const QString state = randomText(12);
    m_discord.insert(state, DiscordStage::Waiting);
    const QString page = baseUrl().toString() + QStringLiteral("/dev/discord/") + state;
    m_log(QStringLiteral("Discord sign-in: the browser opens %1 (a new account); %1/link signs "
                         "in to the demo account by its address instead")
              .arg(page));
    return json(200, QJsonObject{{"state", state}, {"url", page}});
}

// Opening the page is the whole Discord sign-in: it records the stage that the client's next poll
// acts on. Until that poll the other page can still be opened, and the last one opened counts.
FakeReply DevServer::discordPage(const QString &state, DiscordStage stage)
{
    const auto attempt = m_discord.find(state);
    if (attempt == m_discord.end()) {
        return FakeReply::raw(404, "<!doctype html><title>Dev server</title><p>This sign-in has "
                                   "ended. Start again in Tarvolin.",
                              "text/html; charset=utf-8");
    }
    *attempt = stage;
    const QByteArray what = stage == DiscordStage::NewUser
                                ? "as a new Discord user: Tarvolin asks for a profile next."
                                : "with the demo account's address: Tarvolin asks for the code "
                                  "printed by the dev server, then links Discord to it.";
    return FakeReply::raw(200,
                          "<!doctype html><title>Dev server: Discord</title><p>Signed in to "
                          "Discord " + what + " <p>Go back to Tarvolin.",
                          "text/html; charset=utf-8");
}

// Answers an empty object while the browser has yet to open a page, so the client can go on
// asking. A finished attempt is erased and yields its outcome once; a later poll gets
// discord_expired.
FakeReply DevServer::pollDiscord(const QString &state)
{
    const auto attempt = m_discord.find(state);
    if (attempt == m_discord.end())
        return refusal(400, QStringLiteral("discord_expired"));
    const DiscordStage stage = *attempt;
    if (stage == DiscordStage::Waiting)
        return json(200, QJsonObject());
    m_discord.erase(attempt);
    if (stage == DiscordStage::Linking) {
        // Lowered because verify lowers what the client sends, then uses it as the key into
        // m_codes and compares it with the ticket's address.
        const QString email = m_account.me().value(u"email").toString().toLower();
        const QString ticket = randomText(16);
        m_linkTickets.insert(ticket, email);
        const QString code = sixDigits();
        m_codes.insert(email, {code, kCodeTries});
        m_log(QStringLiteral("code for %1: %2").arg(email, code));
        return json(200, QJsonObject{{"link_ticket", ticket}, {"email", email}});
    }
    // A Discord user nobody has seen: a fresh address and a username that is still free.
    const QString tag = randomText(2);
    // Two random bytes make four hex digits, so the username offered below looks like player_3f9c:
    // eleven characters, and within signUp's pattern.
    const QString email = QStringLiteral("player-%1@discord.example").arg(tag);
    const QString signupToken = randomText(16);
    m_signups.insert(signupToken, {email});
    m_log(QStringLiteral("%1 comes from Discord: choose a profile in the client").arg(email));
    return json(200, QJsonObject{{"signup_token", signupToken},
                                 {"name", QStringLiteral("Discord Player")},
                                 {"username", QStringLiteral("player_") + tag},
                                 {"email", email}});
}

FakeReply DevServer::history(const QString &channelId, const FakeRequest &request) const
{
    const auto query = HistoryQuery::fromQuery(request.queryItems());
    if (!query)
        return refusal(400, QStringLiteral("bad_request"));
    return json(200, demo::located(*m_account.messages(channelId, *query), baseUrl()));
}

// The message is stored before it is broadcast, so the event and the reply carry the same object
// with the same id. The sender's own gateway connections get the event too.
FakeReply DevServer::postMessage(const QString &channelId, const FakeRequest &request)
{
    const JsonValue body = request.json();
    const QString content = body["content"].text();
    QJsonArray attachments;
    for (const JsonValue &id : body["attachment_ids"].items()) {
        // An attachment needs both a slot and uploaded bytes. One that lacks either refuses the
        // whole message, and nothing has been posted by then.
        const auto slot = m_attachmentSlots.constFind(id.text());
        if (slot == m_attachmentSlots.cend() || m_uploads.value(id.text()).isEmpty())
            return refusal(400, QStringLiteral("upload_failed"));
        attachments.append(*slot);
    }
    // Blank text is accepted as long as there is at least one attachment.
    if (content.trimmed().isEmpty() && attachments.isEmpty())
        return refusal(400, QStringLiteral("bad_message"));
    const QJsonObject message = m_account.post(channelId, content, body["nonce"].optText(),
                                               body["reply_to"].optText(), attachments);
    broadcast(QStringLiteral("MESSAGE_CREATE"), message);
    m_log(QStringLiteral("message %1 in %2: %3").arg(message.value(u"id").toString(), channelId, content));
    return json(200, message);
}

std::optional<FakeReply> DevServer::editMessage(const QString &channelId, const QString &messageId,
                                                const FakeRequest &request)
{
    const QString content = request.json()["content"].text();
    if (content.trimmed().isEmpty())
        return refusal(400, QStringLiteral("bad_message"));
    const std::optional<QJsonObject> message = m_account.edit(channelId, messageId, content);
    if (!message)
        return refusal(403, QStringLiteral("missing_access"));   // only the account's own messages
    broadcast(QStringLiteral("MESSAGE_UPDATE"), *message);
    m_log(QStringLiteral("edit %1 in %2: %3").arg(messageId, channelId, content));
    return json(200, *message);
}

// Serves both the PUT and the DELETE route through `pinned`. The event carries the flag, so
// MESSAGE_PIN announces an unpin as well.
std::optional<FakeReply> DevServer::pin(const QString &channelId, const QString &messageId, bool pinned)
{
    if (!m_account.pin(channelId, messageId, pinned))
        return refusal(404, QStringLiteral("unknown_message"));
    broadcast(QStringLiteral("MESSAGE_PIN"),
              QJsonObject{{"channel_id", channelId}, {"message_id", messageId}, {"pinned", pinned}});
    m_log(QStringLiteral("%1 %2 in %3").arg(pinned ? QStringLiteral("pin") : QStringLiteral("unpin"), messageId, channelId));
    return FakeReply::raw(204);
}

std::optional<FakeReply> DevServer::react(const QString &channelId, const QString &messageId,
                                          const QString &emoji, bool add)
{
    // There are three outcomes: none is answered with 404, while false (no change) and true (a
    // change) both end in 204, so the caller cannot tell a repeat from a first reaction.
    const std::optional<bool> changed = m_account.react(channelId, messageId, emoji, add);
    if (!changed)
        return refusal(404, QStringLiteral("unknown_message"));
    // Reacting twice, or taking back what is not there, changes nothing and tells nobody.
    if (*changed) {
        broadcast(add ? QStringLiteral("REACTION_ADD") : QStringLiteral("REACTION_REMOVE"),
                  QJsonObject{{"channel_id", channelId},
                              {"message_id", messageId},
                              {"emoji", emoji},
                              {"account_id", m_account.me().value(u"id")}});
    }
    return FakeReply::raw(204);
}

// Stores the mark without a broadcast, so other connections hear nothing of it.
FakeReply DevServer::markRead(const QString &channelId, const FakeRequest &request)
{
    const QString messageId = request.json()["message_id"].text();
    m_account.markRead(channelId, messageId);
    return FakeReply::raw(204);
}

std::optional<FakeReply> DevServer::voiceTicket(const QString &channelId) const
{
    // A server's voice channel, or the call of a conversation, which has the conversation's id.
    const QList<DemoAccount::VoiceRoom> rooms = m_account.voiceRooms();
    const QJsonArray conversations = m_account.conversations();
    const bool hasRoom =
        std::any_of(rooms.cbegin(), rooms.cend(),
                    [&](const DemoAccount::VoiceRoom &room) { return room.channelId == channelId; })
        || std::any_of(conversations.begin(), conversations.end(), [&](const QJsonValue &c) {
               return c[u"id"].toString() == channelId;
           });
    if (!hasRoom)
        return std::nullopt;
    // The room name is "voice:" and the channel id, so channel 17 gives voice:17 and the grant
    // holds for that one room.
    const AccessGrant grant{m_account.me().value(u"id").toString(), QStringLiteral("voice:") + channelId,
                            m_account.me().value(u"username").toString()};
    // The token is minted with the keys m_media was built from, which lets m_media check it. 6 *
    // 3600 is 21600, six hours in seconds.
    return dev::json(200, QJsonObject{
                              {"url", m_media.url().toString()},
                              {"token", mintAccessToken(m_mediaKeys, grant,
                                                        QDateTime::currentDateTimeUtc(), 6 * 3600)},
                              {"can_speak", true},
                          });
}

// Call it once per server: each call connects the timer again, and a second connection would take
// two steps per timeout.
void DevServer::startLively()
{
    m_livelyTimer.setSingleShot(true);
    connect(&m_livelyTimer, &QTimer::timeout, this, [this] {
        stepLively();
        // Armed again only after the step is done, with a newly asked gap, so steps cannot pile up
        // and the pauses can differ.
        m_livelyTimer.start(m_lively.nextGapMs());
    });
    m_livelyTimer.start(m_lively.nextGapMs());
}

// Gathers the whole step before sending any of it, and returns the same events so that a caller
// can see what went out; the timer ignores the result. Partner events carry an empty object, so
// their name is the whole message.
QList<DevEvent> DevServer::stepLively()
{
    QList<DevEvent> events = m_lively.step();
    if (std::optional<DevEvent> sound = livelySound())
        events << *sound;
    if (std::optional<DevEvent> team = livelyTeam())
        events << *team;
    for (const QString &partner : livelyPartners())
        events << DevEvent{partner, QJsonObject{}};
    for (const DevEvent &event : events)
        broadcast(event.name, event.data);
    seatSpeakingBots();
    return events;
}

// The new entry has no session, so broadcast passes the connection by until onFrame has accepted
// an identify or a resume.
void DevServer::onConnected(int connection)
{
    m_connections.insert(connection, {});
    send(connection, QJsonObject{{"op", "hello"}, {"d", QJsonObject{{"heartbeat_ms", kHeartbeatMs}}}});
}

void DevServer::onFrame(const ClientFrame &frame)
{
    const int connection = frame.connection;
    try {
        const QString op = frame.json["op"].text();
        const JsonValue data = frame.json["d"];
        // Handled before the token is looked at, so a heartbeat is acknowledged even on a
        // connection that has not identified yet.
        if (op == u"heartbeat") {
            send(connection, QJsonObject{{"op", "heartbeat_ack"}});
            return;
        }
        // Signing out removes the token from m_tokens, so a later identify or resume with it ends
        // in a close with 4004.
        const bool known = m_tokens.contains(data["token"].textOr(QString()));
        if (op == u"identify") {
            if (!known) {
                m_backend.gateway().closeConnection(connection, 4004);
                return;
            }
            const QString sessionId = randomText(12);
            m_sessions.insert(sessionId);
            // Set before READY goes out, because dispatch counts on from this entry: starting at 0
            // gives READY the number 1.
            m_connections[connection] = {sessionId, 0};
            QJsonObject ready = m_account.ready(sessionId);
            withStreamPictures(ready);
            // READY starts out as the demo account's. A new account then has the lists below
            // emptied and `me` replaced, while the large-account additions go to the demo account
            // alone.
            const auto fresh = m_newAccounts.constFind(m_tokens.value(data["token"].text()));
            if (fresh != m_newAccounts.cend()) {
                // A new account has nobody and nothing yet.
                for (const char *list : {"guilds", "relationships", "private_channels", "presences",
                                         "notifications", "calls"})
                    ready.insert(QLatin1String(list), QJsonArray());
                ready.insert(u"me", *fresh);
                offerFirstSteps(ready);
            } else if (m_largeAccount) {
                dev_large_account::addTo(ready);
            }
            // What the settings changed in this run holds in every later READY too.
            ready.insert(u"me", withSettings(ready.value(u"me").toObject()));
            // Logged after the lists have their final content, so the guild ids written here are
            // the ones the client receives.
            if (m_requestLog) {
                QStringList guilds;
                for (const QJsonValue &view : ready["guilds"].toArray())
                    guilds << view["guild"]["id"].toString();
                m_requestLog(QStringLiteral("gateway identify"));
                m_requestLog(QStringLiteral("gateway ready ") + guilds.join(u' '));
            }
            dispatch(connection, QStringLiteral("READY"), ready);
        } else if (op == u"resume") {
            if (!known) {
                m_backend.gateway().closeConnection(connection, 4004);
                return;
            }
            const QString sessionId = data["session_id"].textOr(QString());
            // Unlike an unknown token, an unknown session leaves the connection open, so the
            // client can still identify on it.
            if (!m_sessions.contains(sessionId)) {
                send(connection, QJsonObject{{"op", "invalid_session"}});
                return;
            }
            // Numbering goes on from the client's own count: after seq 41 the next dispatch is 42.
            // A frame without a seq starts from 0 again.
            m_connections[connection] = {sessionId, data["seq"].integerOr(0)};
            send(connection, QJsonObject{{"op", "resumed"}});
        }
        // "typing" and "voice" change nothing here.
    } catch (const FormatError &) {
        // Not a frame of the protocol: ignored, as the real server does.
    }
}

void DevServer::send(int connection, QJsonObject frame)
{
    m_backend.gateway().sendTo(connection,
                               QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

void DevServer::broadcast(const QString &event, const QJsonObject &data)
{
    // dispatch looks up the same key in m_connections while this loop runs; the key is there
    // already, so the lookup adds no entry under the iterator.
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->sessionId)
            dispatch(it.key(), event, data);
    }
}

// The counter belongs to the connection, not to the event, so one broadcast can carry different
// numbers for two clients. It is raised before it is sent, and the reference makes the new count
// stick in m_connections.
void DevServer::dispatch(int connection, const QString &event, const QJsonObject &data)
{
    Connection &state = m_connections[connection];
    send(connection, QJsonObject{{"op", "dispatch"}, {"t", event}, {"d", data}, {"s", ++state.seq}});
}

} // namespace tarvolin
