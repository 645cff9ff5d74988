// The shell's start-up, wiring and teardown over a real session, gateway and store on the fake
// backend: what is made and started in which order, the hooks, a 4004 close, push opens that
// wait for READY and the order of disposal.
#include "shell_fixture.h"

#include "state/store/calls.h"
#include "state/store/place.h"
#include "ui/shell/team_naming.h"

#include <QSignalSpy>

namespace tarvolin {

TEST_F(ShellFixture, StartsInOrderAndWiresTheEngineIntoTheStore)
{
    start();
    QStringList asked = log.calls;
    asked.removeIf([](const QString &call) { return call.endsWith(u" answered"); });
    EXPECT_EQ(asked, (QStringList{"voice.make", "push.start", "release", "notes"}));
    // The gateway identified with the session's token.
    EXPECT_TRUE(identify.contains(u"\"tok\"")) << identify.toStdString();

    // The store asks the engine who is in a room; the engine hears nothing of rooms it is not in.
    log.rooms.insert("103", {"2", "3"});
    const RoomDirectory &rooms = *shell->workspace().services().rooms;
    EXPECT_EQ(rooms.remoteAccountsIn("103"), QStringList({"2", "3"}));
    EXPECT_EQ(rooms.remoteAccountsIn("201"), std::nullopt);

    // The checks' answers are kept while the shell is shown.
    EXPECT_TRUE(waitUntil([&] { return shell->updateOffer() && shell->notes(); }));
    EXPECT_EQ(shell->updateOffer()->release().version, u"0.4.0");
    EXPECT_EQ(shell->notes()->version, u"0.3.3");
}

TEST_F(ShellFixture, RunsWithoutVoiceWhenNoEngineIsGiven)
{
    start(1200, true, false);
    EXPECT_EQ(shell->voice(), nullptr);
    EXPECT_EQ(shell->workspace().services().rooms->remoteAccountsIn("103"), std::nullopt);
    // Answering a call still opens its place.
    shell->answer("300");
    EXPECT_EQ(shell->workspace().place().channelId(), u"300");
    EXPECT_TRUE(shell->channelOpened());
}

TEST_F(ShellFixture, NamesTeamRoomsInTheLanguageInForce)
{
    start();
    const GameCatalogService &catalog = *shell->workspace().services().catalog;
    // No catalog cache holds the game yet, so the title is empty.
    EXPECT_EQ(catalog.teamName("g1"), u"Team · ");
    preferences.setLocale(QLocale(QLocale::Russian));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(catalog.teamName("g1"), u"Команда · ");
    EXPECT_EQ(TeamNaming::nameFor("Dota 2"), u"Команда · Dota 2");
}

TEST_F(ShellFixture, DisposesEngineThenStoreThenClosesTheGatewayWith1000)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return log.calls.contains("notes answered"); }));
    log.calls.clear();
    Workspace *store = &shell->workspace();
    Gateway *gateway = &shell->gateway();
    int notified = 0;
    QObject::connect(store, &Workspace::changed, store, [&] { ++notified; });
    QSignalSpy statuses(gateway, &Gateway::statusChanged);

    shell.reset();
    EXPECT_EQ(log.calls, (QStringList{"push.stop", "voice.dispose store live"}));
    EXPECT_EQ(backend.gateway().waitForClose(1), 1000);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(statuses.count(), 0);
    // Nothing reconnects.
    EXPECT_FALSE(backend.gateway().waitForConnections(2, 200));
}

TEST_F(ShellFixture, A4004CloseEndsTheSessionOnce)
{
    start();
    int sessionChanges = 0;
    QObject::connect(&session, &Session::changed, &session, [&] { ++sessionChanges; });
    backend.gateway().closeWith(4004);
    ASSERT_TRUE(waitUntil([&] { return !session.me().has_value(); }));
    EXPECT_FALSE(secrets->values().contains(Session::kTokenKey));
    EXPECT_EQ(shell->gateway().status(), GatewayStatus::SignedOut);
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(sessionChanges, 1);
    EXPECT_EQ(backend.gateway().connectionCount(), 1);
}

TEST_F(ShellFixture, APushOpenBeforeReadyRunsOnceAfterReady)
{
    start(1200, false);
    ASSERT_TRUE(log.push);
    log.push("300", "call");
    EXPECT_FALSE(log.calls.contains("voice.join 300"));

    sendReady();
    EXPECT_EQ(log.calls.count("voice.join 300"), 1);
    EXPECT_EQ(shell->workspace().place().channelId(), u"300");
    EXPECT_TRUE(shell->channelOpened());

    // Later notifications do not run it again.
    shell->openGuild("20");
    backend.gateway().dispatch("TYPING_START", R"({"channel_id":"201","account_id":"2"})");
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(log.calls.count("voice.join 300"), 1);
    EXPECT_EQ(shell->workspace().place().guildId(), u"20");
}

TEST_F(ShellFixture, PushActionsAfterReady)
{
    start();
    // "answer" stops the ring and joins; any other action only opens the place.
    log.push("301", "answer");
    EXPECT_EQ(log.calls.count("voice.join 301"), 1);
    EXPECT_EQ(shell->workspace().calls().ringing(), std::nullopt);
    log.push("201", "open");
    EXPECT_EQ(shell->workspace().place().channelId(), u"201");
    EXPECT_EQ(log.calls.count("voice.join 201"), 0);
}

TEST_F(ShellFixture, APushOpenBeforeReadyIsDroppedWithTheShell)
{
    start(1200, false);
    const Push::Open open = log.push;
    open("300", "call");
    shell.reset();
    // The callback outlives the shell harmlessly.
    open("300", "call");
    EXPECT_FALSE(log.calls.contains("voice.join 300"));
}

TEST_F(ShellFixture, AStopCallbackArrivingAfterTheShellWentIsCalledAtOnce)
{
    log.pushDelay = 400ms;
    start(1200, false);
    shell.reset();
    EXPECT_FALSE(log.calls.contains("push.stop"));
    EXPECT_TRUE(waitUntil([&] { return log.calls.contains("push.stop"); }));
}

TEST_F(ShellFixture, ChecksAnsweringAfterTheShellWentAreDropped)
{
    log.checkDelay = 300ms;
    start(1200, false);
    shell.reset();
    EXPECT_TRUE(waitUntil([&] {
        return log.calls.contains("release answered") && log.calls.contains("notes answered");
    }));
}

} // namespace tarvolin
