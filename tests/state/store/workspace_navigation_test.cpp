/*
 * Opens homes, servers, channels and pages through the store's place and checks where each leaves
 * the user. The tests start on server 10 with channel 101 open, as READY leaves them, and place()
 * writes the whole navigation state as one line to compare. Opening a channel also touches other
 * parts: it marks the channel read, loads its history and enters it among the recent ones, and the
 * later tests follow these effects. A counter of change signals checks that an opening made of
 * several steps still notifies once.
 */
#include "state/workspace_fixture.h"

#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "support/outcome.h"
#include "support/named_cases.h"

#include <functional>

namespace tarvolin {

namespace {

class WorkspaceNavigation : public WorkspaceFixture
{
protected:
    void SetUp() override { ready(); }

    // The navigation state as one line.
    QString place() const
    {
        const Workspace &s = *store;
        QStringList on;
        if (s.place().home())
            on << "home";
        if (s.place().requestsShown())
            on << "requests";
        if (s.place().savedShown())
            on << "saved";
        if (s.place().findTeamsShown())
            on << "findTeams";
        if (s.place().serverGamesShown())
            on << "serverGames";
        if (s.place().sessionId())
            on << "session " + *s.place().sessionId();
        if (s.place().roomChat())
            on << "roomChat";
        // The server's id stays set while home is shown, so home reads "home, guild 10, channel
        // -".
        on << "guild " + s.place().guildId().value_or("-") << "channel " + s.place().channelId().value_or("-");
        return on.join(", ");
    }

    // Waits until the history of `channel` has been asked for and has arrived.
    bool historyLoaded(const QString &channel)
    {
        return waitUntil([&] { return store->messages().hasList(channel); });
    }
};

// Opening operations, from server 10 on channel 101, with the place they leave; each operation
// that changes the place notifies once.
struct OpenCase
{
    const char *name;
    std::function<void(Workspace &)> open;
    QString place;
    // For the whole of `open`: an entry that makes two openings expects 2.
    int notifications = 1;
};

// 101 to 103 belong to server 10 and 201 and 202 to server 20, with 103 and 202 as voice rooms;
// 300 and 301 are conversations. Going home keeps the server but not its channel, while the game
// pages keep both. An unknown server or place changes nothing and does not notify.
const OpenCase kOpens[] = {
    {"home", [](Workspace &s) { s.place().openHome(); }, "home, guild 10, channel -"},
    {"home_conversation", [](Workspace &s) { s.place().openHome("300"); }, "home, guild 10, channel 300"},
    {"channel", [](Workspace &s) { s.place().openChannel("102"); }, "guild 10, channel 102"},
    {"guild", [](Workspace &s) { s.place().openGuild("20"); }, "guild 20, channel 201"},
    {"unknown_guild", [](Workspace &s) { s.place().openGuild("99"); }, "guild 10, channel 101", 0},
    {"saved", [](Workspace &s) { s.place().openSaved(); }, "home, saved, guild 10, channel -"},
    {"requests", [](Workspace &s) { s.place().openRequests(); }, "home, requests, guild 10, channel -"},
    {"find_teams", [](Workspace &s) { s.place().openFindTeams(); }, "home, findTeams, guild 10, channel -"},
    {"server_games", [](Workspace &s) { s.place().openServerGames(); },
     "serverGames, guild 10, channel 101"},
    {"session",
     [](Workspace &s) {
         s.place().openServerGames();
         // The session takes the place of the games page, so serverGames is gone from the result.
         s.place().openSession("s1");
     },
     "session s1, guild 10, channel 101", 2},
    {"guild_clears_game_pages",
     [](Workspace &s) {
         s.place().openServerGames();
         s.place().openSession("s1");
         // Server 10 is the current one already, yet opening it still closes the session and
         // notifies.
         s.place().openGuild("10");
     },
     "guild 10, channel 101", 3},
    {"channel_clears_pages",
     [](Workspace &s) {
         s.place().openSaved();
         // Closes the saved page but stays on home, where openSaved() had led.
         s.place().openChannel("300");
     },
     "home, guild 10, channel 300", 2},
    {"voice_room", [](Workspace &s) { s.place().openChannel("103"); }, "guild 10, channel 103"},
    {"voice_room_with_chat", [](Workspace &s) { s.place().openChannel("103", true); },
     "roomChat, guild 10, channel 103"},
    {"voice_room_of_another_server", [](Workspace &s) { s.place().openChannel("202"); },
     "guild 20, channel 202"},
    {"place_in_another_server", [](Workspace &s) { s.place().openPlace("201"); }, "guild 20, channel 201"},
    {"place_conversation", [](Workspace &s) { s.place().openPlace("301"); }, "home, guild 10, channel 301"},
    {"place_unknown", [](Workspace &s) { s.place().openPlace("999"); }, "guild 10, channel 101", 0},
};

class WorkspaceOpening : public WorkspaceNavigation, public testing::WithParamInterface<OpenCase>
{
};

TEST_P(WorkspaceOpening, LeavesThePlaceAndNotifiesOnce)
{
    // Taken after SetUp(), so that READY's own notifications are not counted.
    const int before = changes;
    GetParam().open(*store);
    EXPECT_EQ(place(), GetParam().place);
    EXPECT_EQ(changes - before, GetParam().notifications);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceOpening, testing::ValuesIn(kOpens),
                         CaseName());

TEST_F(WorkspaceNavigation, OneNotificationPerOpening)
{
    // Each of these does more than one thing, such as changing the server, the channel and the
    // room chat together, and starts from the place the one before it left.
    for (const auto &open : std::initializer_list<std::function<void()>>{
             [&] { store->place().openHome("300"); },
             [&] { store->place().openChannel("202", true); },
             [&] { store->place().openPlace("102"); },
             [&] { store->place().goToMessage("301", "5"); },
         }) {
        const int before = changes;
        open();
        EXPECT_EQ(changes, before + 1);
    }
}

TEST_F(WorkspaceNavigation, OpeningAConversationMarksItReadAfterRecordingTheMark)
{
    backend.once("GET", "/api/v1/channels/300/messages", FakeReply::json(200, "[]"));
    store->place().openHome("300");
    // Never read: no marker, but read now.
    EXPECT_FALSE(store->place().readMarks().contains("300"));
    // The local mark moves to 900 during the opening itself; the request that tells the server is
    // only waited for below.
    EXPECT_EQ(store->place().channel()->lastReadId, "900");
    EXPECT_EQ(store->place().conversation()->channel.id, "300");
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    ASSERT_TRUE(waitUntil([&] {
        return backend.requestsTo("POST", "/api/v1/channels/300/read").size() == 1;
    }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/300/read")[0].body,
              R"({"message_id":"900"})");
    // Read up to 101's 400 when READY arrived there: its marker stays although it is read now.
    EXPECT_EQ(store->place().readMarks().value("101"), "400");
    EXPECT_EQ(store->channelById("101")->lastReadId, "500");
    store->place().openHome();
    EXPECT_FALSE(store->place().conversation());
    EXPECT_FALSE(store->place().channel());
}

TEST_F(WorkspaceNavigation, ArrivingAgainAtAReadChannelDropsItsMarker)
{
    store->place().openChannel("102");
    // 101 was read up to 500 while it was open, so nothing in it is new on the return and the
    // marker at 400 goes.
    store->place().openChannel("101");
    EXPECT_FALSE(store->place().readMarks().contains("101"));
}

TEST_F(WorkspaceNavigation, RecentChannelsKeepTheLastThreeNewestFirst)
{
    store->place().openChannel("102");
    store->place().openHome("300");
    store->place().openHome("301");
    // 101, open since READY, is the fourth and has dropped off the end.
    EXPECT_EQ(store->place().recentChannels(), (QStringList{"301", "300", "102"}));
    store->place().openHome("300");
    // A channel that is listed already moves to the front and is not entered twice.
    EXPECT_EQ(store->place().recentChannels(), (QStringList{"300", "301", "102"}));
}

TEST_F(WorkspaceNavigation, BackSkipsTheOpenChannelAndGoneOnes)
{
    // Only 101 has been visited, and it is the open one.
    EXPECT_FALSE(store->place().back());
    store->place().openHome("300");
    EXPECT_EQ(store->place().back(), "101");
    store->place().openHome("301");
    EXPECT_EQ(store->place().back(), "300");
    dispatch("PRIVATE_CHANNEL_DELETE", R"({"channel_id":"300"})");
    // From the newest: 301 is open and 300 no longer exists, which leaves 101.
    EXPECT_EQ(store->place().back(), "101");
}

TEST_F(WorkspaceNavigation, DeletingTheOpenConversationLeavesHomeEmpty)
{
    store->place().openHome("300");
    dispatch("PRIVATE_CHANNEL_DELETE", R"({"channel_id":"300"})");
    // Neither another conversation nor the server's channel takes the place of the deleted one.
    EXPECT_EQ(place(), "home, guild 10, channel -");
}

TEST_F(WorkspaceNavigation, ServerChannelOnHomeIsNoOpenChannel)
{
    store->place().openHome();
    store->place().openChannel("102");
    EXPECT_EQ(store->place().channelId(), "102");
    // channelId() gives the id as it was set, while channel() and guild() go by what home can
    // show, and a server's channel is not part of that.
    EXPECT_FALSE(store->place().channel());
    EXPECT_FALSE(store->place().guild());
}

TEST_F(WorkspaceNavigation, VoiceRoomOfAnotherServerOpensTheServerFirst)
{
    store->place().openChannel("202");
    EXPECT_TRUE(historyLoaded("201"));   // the server's first text channel
    // A voice room opened without its chat shows no messages, so it is not entered among the
    // recent channels; opening it with the chat does that below, and loads its history too.
    EXPECT_FALSE(store->place().recentChannels().contains("202"));
    ASSERT_TRUE(waitUntil([&] { return store->servers().members().contains("20"); }));
    store->place().openChannel("202", true);
    EXPECT_TRUE(store->place().roomChat());
    EXPECT_TRUE(historyLoaded("202"));
    EXPECT_EQ(store->place().recentChannels().value(0), "202");
    store->place().openChannel("103");   // the room chat stays as it was
    EXPECT_TRUE(store->place().roomChat());
    store->place().showRoomChat(false);
    EXPECT_FALSE(store->place().roomChat());
}

TEST_F(WorkspaceNavigation, ReadyKeepsAVoiceRoomWithoutLoadingItsChat)
{
    store->place().openChannel("103");
    // A second READY, arriving while the voice room is open, must not lead back to a text channel.
    // The room's chat is hidden, so there is no history to ask for.
    ready();
    EXPECT_EQ(store->place().channelId(), "103");
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/channels/103/messages").isEmpty());
}

TEST_F(WorkspaceNavigation, GoToMessageOpensThePlaceAndLeavesTheJump)
{
    store->place().goToMessage("201", "42");
    EXPECT_EQ(place(), "guild 20, channel 201");
    ASSERT_TRUE(store->place().jumpTarget());
    EXPECT_EQ(store->place().jumpTarget()->channelId, "201");
    EXPECT_EQ(store->place().jumpTarget()->messageId, "42");
    // Cleared so that the next check can only see the target set by the second call.
    store->place().clearJumpTarget();
    store->place().goToMessage("999", "1");   // no such place: the jump waits
    EXPECT_EQ(store->place().jumpTarget()->channelId, "999");
    EXPECT_EQ(store->place().channelId(), "201");
}

TEST_F(WorkspaceNavigation, OpenDmMakesTheConversationAndOpensIt)
{
    // The three replies are used in order, one for each openDm() below: a new conversation, one
    // that is held already, and a refusal.
    backend.once("POST", "/api/v1/private-channels",
                 FakeReply::json(200, conversationJson("305", "0", kMe + "," + memberJson("5", "Five"))));
    backend.once("POST", "/api/v1/private-channels",
                 FakeReply::json(200, conversationJson("300", "900", kMe + "," + memberJson("2", "Two"))));
    backend.once("POST", "/api/v1/private-channels", FakeReply::json(403, R"({"error":"blocked"})"));
    runTask(store->place().openDm("5"));
    EXPECT_EQ(place(), "home, guild 10, channel 305");
    // The new conversation goes to the front of the list although it has no messages yet.
    EXPECT_EQ(store->conversations().list()[0].channel.id, "305");
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/private-channels")[0].body,
              R"({"recipient_ids":["5"]})");
    runTask(store->place().openDm("2"));   // held already: not added twice
    // 300 and 301 from READY, and 305.
    EXPECT_EQ(store->conversations().list().size(), 3);
    EXPECT_EQ(store->place().channelId(), "300");
    // The history has to be in before the state is described, or its arrival could change the
    // description and be taken for an effect of the refused call.
    ASSERT_TRUE(historyLoaded("300"));
    const QString before = describe();
    EXPECT_EQ(outcomeOf(store->place().openDm("6")), Outcome::Refused);
    EXPECT_EQ(describe(), before);
}

} // namespace

} // namespace tarvolin
