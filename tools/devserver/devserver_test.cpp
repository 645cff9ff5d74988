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

    void signIn()
    {
        runTask(session.sendCode("  Ann@Example.com"));
        const QString code = printedCode("ann@example.com");
        ASSERT_EQ(code.size(), 6);
        const Verified result = runTask(session.verify("ann@example.com", code));
        ASSERT_TRUE(std::holds_alternative<SignedIn>(result));
        ASSERT_TRUE(session.me());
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
    runTask(session.sendCode("ann@example.com"));
    const QString wrong = printedCode("ann@example.com") == "000000" ? "111111" : "000000";
    for (int left = DevServer::kCodeTries - 1; left > 0; --left) {
        try {
            runTask(session.verify("ann@example.com", wrong));
            FAIL() << "a wrong code signed in";
        } catch (const ApiError &error) {
            EXPECT_EQ(error.error(), "bad_code");
            EXPECT_EQ(error.data()["tries_left"].integer(), left);
        }
    }
    try {
        runTask(session.verify("ann@example.com", wrong));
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
        EXPECT_NE(Relationship::fromJson(relationship).kind, RelationshipKind::None);   // a kind this client knows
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

} // namespace
