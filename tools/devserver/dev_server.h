// A local backend for running the client without the real service: one seeded demo account,
// sign-in by an e-mailed code (the "e-mail" is a line on the console), sign-up of a new account for
// any other address, Discord sign-in against a page of its own, every REST call the client makes
// and the gateway with READY and the events of a living account. Listens on 127.0.0.1 only.
#pragma once

#include "demo_account.h"
#include "demo_cards.h"
#include "dev_lively.h"
#include "dev_partners.h"
#include "dev_teams.h"
#include "dev_routes.h"

#include "voice/loopback_server/access_token.h"
#include "voice/loopback_server/media_server.h"

#include "api/json_value.h"
#include "support/fake_backend.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvolin {

class DevServer : public QObject
{
    Q_OBJECT

public:
    // Gets the lines meant for the console.
    using Log = std::function<void(const QString &line)>;

    static constexpr int kHeartbeatMs = 41250;
    static constexpr int kCodeTries = 5;

    // `port` 0 takes a free one.
    DevServer(quint16 port, Log log, QObject *parent = nullptr);

    bool isListening() const { return m_backend.isListening(); }
    // Gets one line per request ("GET /api/v1/me", with its query when it has one), per accepted
    // identify ("gateway identify") and per READY sent ("gateway ready" and the server ids in
    // their order).
    void setRequestLog(Log log) { m_requestLog = std::move(log); }
    QUrl baseUrl() const { return m_backend.baseUrl(); }

    // Lets the other members act every few seconds.
    void startLively();
    // Seats members who speak now and then in the voice rooms that have people in them, and
    // keeps them seated where the members are as they come and go.
    void startSpeakingBots();
    // Adds the benchmarks' large account to the demo account's READY from now on.
    void serveLargeAccount() { m_largeAccount = true; }
    // The members who speak in that voice channel's room.
    QStringList speakingBotsIn(const QString &channelId) const;
    // Serves the release notes and the latest release; `newer` offers a release after this one.
    void serveReleases(bool newer);
    // One happening of the other members, told to every identified connection; gives what was
    // told.
    QList<DevEvent> stepLively();

private:
    // The first members of each voice room speak there, and no one else.
    void seatSpeakingBots();
    struct PendingCode
    {
        QString code;
        int triesLeft = kCodeTries;
    };
    // A Discord sign-in between its start and the poll that ends it.
    enum class DiscordStage { Waiting, NewUser, Linking };
    struct Signup
    {
        QString email;
    };
    struct Connection
    {
        std::optional<QString> sessionId;   // set once identified or resumed
        qint64 seq = 0;
    };

    // The table of every call the client makes; the account settings give their part.
    QList<DevRoute> routeTable();
    QList<DevRoute> accountRoutes();
    QList<DevRoute> socialRoutes();
    // A group conversation changed by `how` (a refusal from it stops the change) and told.
    std::optional<FakeReply> changeGroup(const QString &channelId, bool ownerOnly,
                                         const std::function<std::optional<FakeReply>(QJsonObject &)> &how);
    void leaveConversation(const QString &channelId);
    // The account's relation to someone set and told; a refusal for nobody of the demo.
    std::optional<FakeReply> relateTo(const QString &accountId, const QString &kind);
    QList<DevRoute> adminRoutes();
    // The refusal of a change that needs `right` in the server; none when the account holds it.
    std::optional<FakeReply> refusedIn(const QString &guildId, const QString &right) const;
    // Runs `how` over the server's parts when the account holds `right`; gives its refusal.
    std::optional<FakeReply> administer(const QString &guildId, const QString &right,
                                        const std::function<std::optional<FakeReply>(DemoAccount::ServerParts)> &how);
    void audit(const QString &guildId, const QString &action, const QString &target,
               const QString &reason);
    struct AuditLine
    {
        QString action;
        QString target;
        QString reason;
    };
    // `administer` that writes the change to the audit log and tells it, giving no content.
    std::optional<FakeReply> administerLogged(const QString &guildId, const QString &right,
                                              const AuditLine &line,
                                              const std::function<std::optional<FakeReply>(DemoAccount::ServerParts)> &how);
    // Writes a change to the server's audit log and tells it.
    void administered(const QString &guildId, const QString &action, const QString &target,
                      const QString &reason);
    std::optional<FakeReply> saveRole(const QString &guildId, const std::optional<QString> &roleId,
                                      const JsonValue &body);
    // A member's ban, kick or time-out: `how` changes the member and says whether it stays.
    std::optional<FakeReply> moderate(const QString &guildId, const QString &accountId,
                                      const QString &action, const QString &reason,
                                      const std::function<bool(QJsonObject &)> &how);
    // A server's icon or cover put from an upload, or taken away with none.
    std::optional<FakeReply> picture(const QString &guildId, const QString &kind,
                                     const std::optional<QString> &uploadId);
    QList<DevRoute> expressionRoutes();
    // The first server's soundboard, its play and stop told to everyone in the channel, and now
    // and then a sound played by someone in a voice room.
    void seedSoundboard();
    // The demo servers' own emoji and stickers beside what they have already.
    void seedDemoExpressions();
    // Invites, bans and an audit log in the owned and the managed server.
    void seedServerSettings();
    QList<DevRoute> soundboardRoutes();
    std::optional<DevEvent> livelySound();
    // Team sessions over the demo's games and the room game picks; a change told to the members.
    static DevTeams seedTeams(const DemoAccount &account);
    QList<DevRoute> teamRoutes();
    std::optional<FakeReply> toldTeams(DevTeams::Outcome outcome);
    std::optional<DevEvent> livelyTeam();
    // A server's emoji, stickers and sounds as kept in this run.
    QJsonObject expressionsOf(const QString &guildId) const;
    // One list of a server's expressions ("emojis", "stickers", "sounds") changed by `how` when
    // the account may, and told; gives `how`'s answer, else no content.
    std::optional<FakeReply> changeExpressions(const QString &guildId, const QString &kind,
                                               const std::function<std::optional<FakeReply>(QJsonArray &)> &how);
    // A new expression of `kind` from an upload, with the fields `expression` starts with.
    std::optional<FakeReply> addExpression(const QString &guildId, const QString &kind,
                                           const JsonValue &body, QJsonObject expression);
    // An expression renamed (with its emoji) by `body`, or deleted without one.
    std::optional<FakeReply> editExpression(const QString &guildId, const QString &kind,
                                            const QString &id, const std::optional<JsonValue> &body);
    // The account's member record in a server changed by `how`.
    std::optional<FakeReply> setGuildProfile(const QString &guildId, const QString &accountId,
                                             const std::function<void(QJsonObject &)> &how);
    // A new address to put bytes at, and where they are served from then.
    QString newUpload();
    QString uploadUrl(const QString &id) const;
    std::optional<FakeReply> answer(const FakeRequest &request);
    // The pages a browser opens and the uploads' addresses, which no client route names.
    std::optional<FakeReply> devPage(const FakeRequest &request);
    std::optional<FakeReply> accountPage(const FakeRequest &request);
    // The poll of a Discord link started in the settings; none for a sign-in's state.
    std::optional<FakeReply> pollLink(const QString &state);
    FakeReply mailCode(const FakeRequest &request);
    FakeReply search(const FakeRequest &request) const;
    std::optional<FakeReply> reactionPeople(const QString &channelId, const QString &messageId,
                                            const QString &emoji) const;
    FakeReply verify(const FakeRequest &request);
    FakeReply signUp(const FakeRequest &request);
    FakeReply usernameCheck(const QString &name) const;
    FakeReply startDiscord();
    FakeReply discordPage(const QString &state, DiscordStage stage);
    FakeReply pollDiscord(const QString &state);
    // A new token for the account `accountId`.
    QString signInAs(const QString &accountId);
    // The account signed in by the request's token; none without a known token.
    std::optional<QJsonObject> meOf(const FakeRequest &request) const;
    // The account that signs in with `email`, if any.
    std::optional<QString> accountOf(const QString &email) const;
    bool isTaken(const QString &username) const;
    FakeReply history(const QString &channelId, const FakeRequest &request) const;
    FakeReply postMessage(const QString &channelId, const FakeRequest &request);
    FakeReply markRead(const QString &channelId, const FakeRequest &request);
    // A ticket to the media room of a voice channel or call the account can reach.
    std::optional<FakeReply> voiceTicket(const QString &channelId) const;
    // The account's pin or reaction, told to every connection as the service tells it.
    std::optional<FakeReply> pin(const QString &channelId, const QString &messageId, bool pinned);
    std::optional<FakeReply> react(const QString &channelId, const QString &messageId,
                                   const QString &emoji, bool add);
    // PATCH of one of the account's own messages, told to every connection.
    std::optional<FakeReply> editMessage(const QString &channelId, const QString &messageId,
                                         const FakeRequest &request);
    bool isSignedIn(const FakeRequest &request) const;

    // `me` with what the account changed in its settings during this run.
    QJsonObject withSettings(QJsonObject me) const;
    // The game catalog's cards.
    FakeReply gameCards(const FakeRequest &request) const;
    // The game calls (dev_games.cpp): the catalog, the library, pins, rules, the resolution and
    // the now-playing heartbeat.
    QList<DevRoute> gameRoutes();
    // The Steam and Twitch links (dev_account_links.cpp), and the pages their attempts open.
    QList<DevRoute> linkRoutes();
    std::optional<FakeReply> linkPage(const FakeRequest &request);
    QJsonObject accountLink(const QString &accountId, const QString &service) const;
    struct LinkAttempt
    {
        QString accountId;
        QString service;
        QString secret;
        QString status = QStringLiteral("pending");   // as the poll answers
        bool taken = false;   // signed in as an account linked to someone else
    };
    std::optional<FakeReply> heartbeat(const FakeRequest &request);
    std::optional<FakeReply> pinGame(const FakeRequest &request, const QString &gameId, bool add);
    // The address the catalog's pictures are served from.
    QString origin() const;
    // The live streams of READY's presences get a preview picture of the game they stream.
    void withStreamPictures(QJsonObject &ready) const;
    QJsonArray pinsOf(const QString &accountId) const;
    // The partner service and the ratings of played games (dev_cards.cpp); a change told as the
    // service tells it.
    QList<DevRoute> partnerRoutes();
    FakeReply toldPartners(DevPartners::Answer answer);
    QStringList livelyPartners();
    // A newly signed-up account is offered first steps.
    static void offerFirstSteps(QJsonObject &ready);

    void onConnected(int connection);
    void onFrame(const ClientFrame &frame);
    void send(int connection, QJsonObject frame);
    void dispatch(int connection, const QString &event, const QJsonObject &data);
    void broadcast(const QString &event, const QJsonObject &data);

    FakeBackend m_backend;
    DemoAccount m_account;
    bool m_largeAccount = false;
    Log m_log;
    Log m_requestLog;
    QHash<QString, PendingCode> m_codes;   // by e-mail address
    QHash<QString, QString> m_tokens;      // account id by token
    QHash<QString, QJsonObject> m_newAccounts;   // signed up in this run, by id
    QHash<QString, Signup> m_signups;      // by signup token
    QHash<QString, DiscordStage> m_discord;   // by state
    QHash<QString, QString> m_linkTickets;    // e-mail address by link ticket
    qint64 m_nextAccount = 900001;
    QSet<QString> m_sessions;
    QHash<int, Connection> m_connections;
    // What the settings changed, by account id: fields of the account's record, the devices
    // signed in (made on first use) and the Discord link attempts waiting for the browser.
    QHash<QString, QJsonObject> m_meChanges;
    QHash<QString, QJsonArray> m_devices;
    QHash<QString, QString> m_discordLinks;   // account id by state, until linked
    QSet<QString> m_discordLinked;            // states whose browser page was opened
    QHash<QString, QByteArray> m_uploads;     // picture bytes by upload id, once put
    QHash<QString, QJsonObject> m_attachmentSlots;   // a message's files as served, by upload id
    QHash<QString, QJsonObject> m_guildInvites;   // by code
    QHash<QString, QJsonArray> m_bans;            // by server id
    QHash<QString, QJsonArray> m_audit;           // by server id, newest first
    QHash<QString, QJsonObject> m_expressions;    // by server id
    QHash<QString, QJsonObject> m_showcases;      // by account id
    QHash<QString, LinkAttempt> m_linkAttempts;   // by attempt id
    QHash<QString, QJsonObject> m_accountLinks;   // by account id, "/" and service
    QSet<QString> m_steamImported;                // accounts whose Steam library was imported
    QSet<QString> m_storesAsked;                  // games whose storefront was asked since the start
    QHash<QString, QJsonObject> m_plays;          // the last now-playing heartbeat, by account id
    // A caller stays while the account is in their call: answered, it is not an empty one.
    DevLively m_lively{m_account, 1, [this](const QString &channelId) {
        return m_media.participants(QStringLiteral("voice:") + channelId).contains(m_account.me().value(u"id").toString());
    }};
    DevTeams m_teams{seedTeams(m_account)};
    DevPartners m_partners{m_account.me().value(u"id").toString(), m_teams.ownRoom(),
                           m_teams.offerable(), QDateTime::currentMSecsSinceEpoch()};
    qint64 m_livelySteps = 0;
    QTimer m_livelyTimer;
    // The voice tickets' media server; its secret is drawn anew for every run.
    AccessKeys m_mediaKeys;
    MediaServer m_media;
    std::shared_ptr<const BotPhrases> m_botPhrases;   // once the bots were started
    QSet<QString> m_botRooms;   // the media rooms with bots seated
    DevRoutes m_routes;   // last: its rows call on everything above
};

} // namespace tarvolin
