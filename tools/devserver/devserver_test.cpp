// The dev server through the client's own pieces: Session signs in with the printed code, the
// gateway gets a READY that every model reads, and a posted message comes back as MESSAGE_CREATE.
#include "dev_server.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/gateway.h"
#include "api/json_body.h"
#include "api/ordered_json.h"
#include "api/models/conversation.h"
#include "api/models/guild_view.h"
#include "api/models/me.h"
#include "api/models/member.h"
#include "api/models/message.h"
#include "api/models/notify_setting.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/models/voice_state.h"
#include "state/memory_secure_store.h"
#include "state/session.h"
#include "support/async.h"
#include "support/outcome.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class DevServerTest : public testing::Test
{
protected:
    DevServerTest()
    {
        api.setLimits({.head = 1000ms, .upload = 1000ms, .route = 500ms});
    }

    // The code that the server printed for `email`.
    QString printedCode(const QString &email) const
    {
        static const QRegularExpression line(QStringLiteral("^code for (\\S+): (\\d{6})$"));
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const auto match = line.match(lines[i]);
            if (match.hasMatch() && match.captured(1) == email)
                return match.captured(2);
        }
        return {};
    }

    // Signs in to the demo account by its address, typed loosely.
    void signIn()
    {
        runTask(session.sendCode("  " + demoEmail().toUpper()));
        const QString code = printedCode(demoEmail());
        ASSERT_EQ(code.size(), 6);
        const Verified result = runTask(session.verify(demoEmail(), code));
        ASSERT_TRUE(std::holds_alternative<SignedIn>(result));
        ASSERT_TRUE(session.me());
    }

    static QString demoEmail() { return DemoAccount().me().value(u"email").toString().toLower(); }

    // Asks for a code for `email` and gives what the code leads to.
    Verified verifyWithCode(const QString &email)
    {
        runTask(session.sendCode(email));
        const QString code = printedCode(email);
        EXPECT_EQ(code.size(), 6);
        return runTask(session.verify(email, code));
    }

    // Opens a page of the server as a browser does; gives its status.
    int visit(const QUrl &address)
    {
        QNetworkAccessManager browser;
        std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(address)));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    QString errorOf(std::function<void()> step)
    {
        try {
            step();
        } catch (const ApiError &error) {
            return error.error();
        }
        return QStringLiteral("none");
    }

    // Opens the gateway with the session's token and gives the READY it receives.
    GatewayEvent ready(Gateway &gateway)
    {
        QObject::connect(&gateway, &Gateway::event, &gateway,
                         [this](const GatewayEvent &event) { events.append(event); });
        gateway.open();
        EXPECT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
        return events.isEmpty() ? GatewayEvent{} : events.takeFirst();
    }

    QStringList lines;
    DevServer server{0, [this](const QString &line) { lines.append(line); }};
    Api api{server.baseUrl(), server.baseUrl()};
    Session session{api, std::make_shared<MemorySecureStore>()};
    QList<GatewayEvent> events;
};

TEST_F(DevServerTest, ListensOnLoopbackAndAnswersTheProbes)
{
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(server.baseUrl().host(), "127.0.0.1");
    // The site's /route keeps the site; an unreachable site leaves /healthz to choose.
    Api viaSite(server.baseUrl(), FakeBackend::unreachableUrl());
    EXPECT_EQ(runTask(viaSite.route()), server.baseUrl());
    Api viaHealth(FakeBackend::unreachableUrl(), server.baseUrl());
    EXPECT_EQ(runTask(viaHealth.route()), server.baseUrl());
    runTask(session.restore());
    EXPECT_FALSE(session.me());
    EXPECT_EQ(outcomeOf(api.get("/me")), Outcome::Refused);
}

TEST_F(DevServerTest, SignsInWithThePrintedCode)
{
    signIn();
    EXPECT_EQ(session.me()->username, "demo");
    EXPECT_EQ(session.me()->id, "100");
    // The token is never printed, only the code.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(*api.token()));
}

TEST_F(DevServerTest, AWrongCodeCountsDownItsTries)
{
    runTask(session.sendCode(demoEmail()));
    const QString wrong = printedCode(demoEmail()) == "000000" ? "111111" : "000000";
    for (int left = DevServer::kCodeTries - 1; left > 0; --left) {
        try {
            runTask(session.verify(demoEmail(), wrong));
            FAIL() << "a wrong code signed in";
        } catch (const ApiError &error) {
            EXPECT_EQ(error.error(), "bad_code");
            EXPECT_EQ(error.data()["tries_left"].integer(), left);
        }
    }
    try {
        runTask(session.verify(demoEmail(), wrong));
        FAIL() << "a wrong code signed in";
    } catch (const ApiError &error) {
        EXPECT_EQ(error.error(), "too_many_tries");
    }
    EXPECT_FALSE(session.me());
}

TEST_F(DevServerTest, ReadyReadsThroughTheModels)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    const GatewayEvent event = ready(gateway);
    ASSERT_EQ(event.t, "READY");
    EXPECT_EQ(gateway.status(), GatewayStatus::ready);
    const JsonValue &d = event.d;
    const Me me = Me::fromJson(d["me"]);
    EXPECT_EQ(me.displayName, "Demo Player");
    EXPECT_FALSE(d["session_id"].text().isEmpty());

    QList<GuildView> guilds;
    for (const JsonValue guild : d["guilds"].items())
        guilds.append(GuildView::fromJson(guild));
    ASSERT_EQ(guilds.size(), 2);
    bool hasText = false;
    bool hasVoice = false;
    for (const Channel &channel : guilds[0].channels) {
        hasText = hasText || channel.kind == ChannelKind::Text;
        hasVoice = hasVoice || channel.kind == ChannelKind::Voice;
    }
    EXPECT_TRUE(hasText && hasVoice);
    EXPECT_TRUE(guilds[0].isOwner(me.id));
    for (const JsonValue relationship : d["relationships"].items())
        EXPECT_FALSE(Relationship::fromJson(relationship).kind.isEmpty());
    QList<Conversation> conversations;
    for (const JsonValue conversation : d["private_channels"].items())
        conversations.append(Conversation::fromJson(conversation, me.id));
    ASSERT_EQ(conversations.size(), 2);
    EXPECT_EQ(conversations[0].channel.name, "Mira");
    EXPECT_TRUE(conversations[1].group);
    for (const JsonValue presence : d["presences"].items())
        Presence::fromJson(presence);
    for (const JsonValue setting : d["notifications"].items())
        NotifySetting::fromJson(setting);
    for (const JsonValue call : d["calls"].items())
        VoiceState::fromJson(call);

    // Every server's members and every place's history read as well.
    for (const GuildView &guild : guilds) {
        const JsonValue members = runTask(api.get("/guilds/" + guild.guild.id + "/members"));
        EXPECT_GT(members.size(), 0);
        for (const JsonValue member : members.items())
            Member::fromJson(member);
        for (const Channel &channel : guild.channels) {
            if (channel.kind != ChannelKind::Text)
                continue;
            const JsonValue history = runTask(api.get("/channels/" + channel.id + "/messages"));
            EXPECT_GT(history.size(), 0) << channel.name.toStdString();
            for (const JsonValue message : history.items())
                EXPECT_EQ(Message::fromJson(message).channelId, channel.id);
        }
    }
    for (const Conversation &conversation : conversations) {
        const JsonValue history = runTask(api.get("/channels/" + conversation.channel.id + "/messages"));
        for (const JsonValue message : history.items())
            Message::fromJson(message);
        EXPECT_EQ(Message::fromJson(*history.items().begin()).channelId, conversation.channel.id);
    }
    gateway.close();
}

TEST_F(DevServerTest, APostedMessageComesBackOnTheGateway)
{
    signIn();
    Gateway gateway(api.gateway(), *api.token());
    ASSERT_EQ(ready(gateway).t, "READY");

    OrderedJsonObject body;
    body.insert("content", "Hello from the test");
    body.insert("nonce", "abc123");
    const JsonBody json(body);
    const Message posted = Message::fromJson(runTask(api.post("/channels/211/messages", json)));
    EXPECT_EQ(posted.content, "Hello from the test");
    EXPECT_EQ(posted.nonce, "abc123");
    EXPECT_EQ(posted.authorId, "100");

    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events.first().t, "MESSAGE_CREATE");
    EXPECT_EQ(Message::fromJson(events.first().d).id, posted.id);

    const JsonValue history = runTask(api.get("/channels/211/messages"));
    QStringList ids;
    for (const JsonValue message : history.items())
        ids.append(message["id"].text());
    EXPECT_EQ(ids.last(), posted.id);
    const JsonValue older = runTask(api.get("/channels/211/messages", {{"before", "5001"}}));
    EXPECT_EQ(older.size(), 1);
    EXPECT_EQ(outcomeOf(api.post("/channels/210/messages", json)), Outcome::Refused);
    gateway.close();
}

TEST_F(DevServerTest, AnUnknownTokenIsSignedOutOfTheGateway)
{
    Gateway gateway(api.gateway(), "not-a-token");
    gateway.open();
    EXPECT_TRUE(waitUntil([&] { return gateway.status() == GatewayStatus::signedOut; }));
}

// An address the server does not know leads to the profile step, and the new account is then
// one more account of the server: its username is taken, its address signs in again.
TEST_F(DevServerTest, ANewAddressSignsUpANewAccount)
{
    const Verified first = verifyWithCode("new@example.com");
    ASSERT_TRUE(std::holds_alternative<NeedsProfile>(first));
    const QString signupToken = std::get<NeedsProfile>(first).signupToken;
    EXPECT_FALSE(session.me());
    EXPECT_FALSE(runTask(session.usernameFree("demo")));
    EXPECT_TRUE(runTask(session.usernameFree("newbie")));

    runTask(session.signUp(signupToken, QDate(2000, 3, 12), "", "newbie"));
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->username, "newbie");
    EXPECT_EQ(session.me()->displayName, "newbie");   // no display name: the username
    EXPECT_EQ(session.me()->intro, "new");
    EXPECT_NE(session.me()->id, "100");
    EXPECT_FALSE(runTask(session.usernameFree("newbie")));
    // The signup token is spent.
    EXPECT_EQ(errorOf([&] { runTask(session.signUp(signupToken, QDate(2000, 3, 12), "", "other")); }),
              "signup_expired");

    // Its READY holds the account itself and nothing else yet.
    Gateway gateway(api.gateway(), *api.token());
    const GatewayEvent snapshot = ready(gateway);
    ASSERT_EQ(snapshot.t, "READY");
    EXPECT_EQ(Me::fromJson(snapshot.d["me"]).username, "newbie");
    EXPECT_EQ(snapshot.d["guilds"].size(), 0);
    EXPECT_EQ(snapshot.d["private_channels"].size(), 0);
    gateway.close();

    const QString id = session.me()->id;
    runTask(session.signOut());
    ASSERT_TRUE(std::holds_alternative<SignedIn>(verifyWithCode("new@example.com")));
    EXPECT_EQ(session.me()->id, id);
}

TEST_F(DevServerTest, SignUpRefusesWhatTheServiceRefuses)
{
    struct Case
    {
        const char *name;
        QDate born;
        QString displayName;
        QString username;
        const char *error;
    };
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {"bad_username", QDate(2000, 1, 1), "", "Has Space", "bad_username"},
        {"one_letter", QDate(2000, 1, 1), "", "a", "bad_username"},
        {"taken", QDate(2000, 1, 1), "", "demo", "username_taken"},
        {"long_name", QDate(2000, 1, 1), QString(33, u'x'), "longname", "bad_name"},
        {"too_young", today.addYears(-14).addDays(1), "", "young", "too_young"},
        {"born_tomorrow", today.addDays(1), "", "future", "bad_birth_date"},
    };
    const Verified first = verifyWithCode("fresh@example.com");
    ASSERT_TRUE(std::holds_alternative<NeedsProfile>(first));
    const QString signupToken = std::get<NeedsProfile>(first).signupToken;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { runTask(session.signUp(signupToken, c.born, c.displayName, c.username)); }),
                  c.error);
    }
    // The token survives refusals; fourteen today is old enough.
    runTask(session.signUp(signupToken, today.addYears(-14), "Fresh", "fresh"));
    EXPECT_EQ(session.me()->displayName, "Fresh");
    EXPECT_EQ(errorOf([&] { runTask(session.signUp("made-up", QDate(2000, 1, 1), "", "made_up")); }),
              "signup_expired");
}

// The start points at the server's own page; opening it lets the next poll end the sign-in as a
// new Discord user, with a profile to fill in.
TEST_F(DevServerTest, DiscordSignsUpThroughTheServersOwnPage)
{
    const DiscordStart start = runTask(session.startDiscord());
    EXPECT_EQ(start.url.host(), "127.0.0.1");
    EXPECT_EQ(start.url.port(), server.baseUrl().port());
    EXPECT_EQ(start.url.path(), "/dev/discord/" + start.state);
    EXPECT_EQ(runTask(session.pollDiscord(start.state)), std::nullopt);   // not opened yet

    EXPECT_EQ(visit(start.url), 200);
    const std::optional<Verified> result = runTask(session.pollDiscord(start.state));
    ASSERT_TRUE(result && std::holds_alternative<NeedsProfile>(*result));
    const NeedsProfile &profile = std::get<NeedsProfile>(*result);
    EXPECT_FALSE(profile.name.isEmpty());
    EXPECT_TRUE(runTask(session.usernameFree(profile.username)));
    EXPECT_TRUE(profile.email.endsWith("@discord.example"));
    // The attempt is over.
    EXPECT_EQ(errorOf([&] { runTask(session.pollDiscord(start.state)); }), "discord_expired");
    EXPECT_EQ(visit(start.url), 404);

    runTask(session.signUp(profile.signupToken, QDate(1999, 5, 1), profile.name, profile.username));
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->username, profile.username);
}

// The page's second address finds the demo account by its address: the poll asks for the code
// the server printed, and that code with the ticket signs in to the demo account.
TEST_F(DevServerTest, DiscordLinksToTheAccountOfItsAddress)
{
    const DiscordStart start = runTask(session.startDiscord());
    EXPECT_EQ(visit(QUrl(start.url.toString() + "/link")), 200);
    const std::optional<Verified> result = runTask(session.pollDiscord(start.state));
    ASSERT_TRUE(result && std::holds_alternative<LinkDiscord>(*result));
    const LinkDiscord link = std::get<LinkDiscord>(*result);
    EXPECT_EQ(link.email, demoEmail());
    const QString code = printedCode(demoEmail());
    ASSERT_EQ(code.size(), 6);

    // A ticket of another attempt does not link.
    EXPECT_EQ(errorOf([&] { runTask(session.verify(demoEmail(), code, QStringLiteral("made-up"))); }),
              "discord_expired");
    const Verified linked = runTask(session.verify(demoEmail(), code, link.linkTicket));
    ASSERT_TRUE(std::holds_alternative<SignedIn>(linked));
    EXPECT_EQ(session.me()->id, "100");
}

TEST_F(DevServerTest, AnUnknownDiscordStateHasExpired)
{
    EXPECT_EQ(errorOf([&] { runTask(session.pollDiscord("0123abcd")); }), "discord_expired");
    EXPECT_EQ(visit(QUrl(server.baseUrl().toString() + "/dev/discord/0123abcd")), 404);
}

} // namespace
