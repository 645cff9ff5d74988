/*
 * Feeds gateway events and canned HTTP replies to a workspace store and checks the state it ends
 * up in, the requests it sends, the service calls it makes and how often it announces a change.
 * Tables of rows drive the cases that differ only in payload, and single tests cover sequences,
 * timers and disposal. Most tests share one path: queue the backend replies, send READY, note the
 * change counter or clear the recorded calls, dispatch, then settle or wait before comparing. That
 * order matters, because READY itself starts requests, notifies and calls services, which would
 * otherwise be counted against the event under test.
 */
#include "state/workspace_fixture.h"

#include "api/api_error.h"
#include "api/path_segment.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/profile_writes.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"

#include "support/outcome.h"
#include "support/named_cases.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <functional>

namespace tarvolin {

namespace {

// Adds nothing to the fixture; it only gives the unparameterised tests a suite name of their own.
class WorkspaceStore : public WorkspaceFixture
{
};

// Renders a request as method and path, such as "GET /api/v1/guilds/10/members", so that one
// string list can be filtered by method and compared whole. Bodies are left out and have to be
// checked separately.
QStringList pathsOf(const QList<FakeRequest> &requests)
{
    QStringList paths;
    for (const FakeRequest &request : requests)
        paths << QString::fromLatin1(request.method + " " + request.path);
    return paths;
}

// ---- READY ----

// Where READY puts the user, given the READY before it.
struct PlaceCase
{
    const char *name;
    std::optional<QByteArray> before;   // an earlier READY
    QByteArray ready;
    // Home means that no server is open. A server without a text channel is still a place in that
    // server, with an empty channelId and home false.
    bool home;
    std::optional<QString> guildId;
    std::optional<QString> channelId;
};

// In server_kept the first READY lists server 20 first, so the user lands there; the second lists
// 10 first, yet the place stays 20/201, because a place that still exists beats the order. In
// server_gone the same start loses server 20, so the place falls back to 10/101. In channel_gone
// the user starts in 102, the first text channel, and moves to 101 within the same server once 102
// is gone. A voice channel does not count as a channel to open.
const PlaceCase kPlaces[] = {
    {"first_server_first_text", std::nullopt, readyJson(), false, "10", "101"},
    {"server_gone", readyJson({kGuilds[1], kGuilds[0]}), readyJson({kGuilds[0]}), false, "10",
     "101"},
    {"server_kept", readyJson({kGuilds[1], kGuilds[0]}), readyJson(), false, "20", "201"},
    {"channel_gone",
     readyJson({guildJson("10", {channelJson("102", "text", 0), channelJson("101", "text", 1)})}),
     readyJson({guildJson("10", {channelJson("101", "text", 0)})}), false, "10", "101"},
    {"no_servers", std::nullopt, readyJson({}), true, std::nullopt, std::nullopt},
    {"no_text_channel", std::nullopt, readyJson({guildJson("10", {channelJson("103", "voice", 0)})}),
     false, "10", std::nullopt},
};

class WorkspaceReadyPlace : public WorkspaceFixture, public testing::WithParamInterface<PlaceCase>
{
};

// Rows with an earlier READY test how an existing place is carried over; rows without one test the
// choice made from nothing.
TEST_P(WorkspaceReadyPlace, KeepsOrMovesThePlace)
{
    // Must come first and on the same store, since the second READY compares its servers and
    // channels with the place that this one set.
    if (GetParam().before)
        ready(*GetParam().before);
    ready(GetParam().ready);
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->place().home(), GetParam().home);
    EXPECT_EQ(store->place().guildId(), GetParam().guildId);
    EXPECT_EQ(store->place().channelId(), GetParam().channelId);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceReadyPlace, testing::ValuesIn(kPlaces),
                         CaseName());

// Follows one READY through to its side effects: the lists it fills, the channel it opens, and the
// history, members, expressions and read position requested for that channel and its server.
TEST_F(WorkspaceStore, ReadyFillsTheStoreAndLoadsThePlace)
{
    // Queued before READY because opening channel 101 requests its history at once. The reply is
    // newest first, 450 then 420, to show that the store turns it round.
    backend.once("GET", "/api/v1/channels/101/messages",
                 FakeReply::json(200, "[" + messageJson("450") + "," + messageJson("420") + "]"));
    // The extra text is pasted in as further members of the READY object, so the pieces must join
    // into valid JSON with the commas in the right places. The entry in calls has guild_id "0",
    // the form that voice states of private conversations take here.
    ready(readyJson(kGuilds, R"("features":["showcase"],"notifications":[{"target_id":"10","level":"mentions"}],)"
                             R"("presences":[{"account_id":"2","status":"idle"}],)"
                             R"("calls":[{"guild_id":"0","account_id":"2","channel_id":"300"}])"));
    EXPECT_EQ(store->servers().guildOrder(), (QStringList{"10", "20"}));
    EXPECT_EQ(store->conversations().list().size(), 2);
    EXPECT_EQ(store->conversations().list()[0].channel.id, "300");   // newest last message first
    EXPECT_TRUE(store->people().relationships().contains("2"));
    EXPECT_EQ(store->people().presence("2")->status, PresenceStatus::Idle);
    EXPECT_EQ(store->servers().notifySettings().find("10")->level, NotificationLevel::Mentions);
    EXPECT_EQ(store->calls().calls().size(), 1);
    EXPECT_TRUE(store->account().showcaseOn());
    EXPECT_FALSE(store->account().partnersOn());

    // The history arrived oldest first and marked the channel read.
    QStringList ids;
    for (const Message &m : store->messages().messagesIn("101"))
        ids << m.id.text();
    EXPECT_EQ(ids, (QStringList{"420", "450"}));
    // The page held two messages, and the store takes that as the end of the history, with nothing
    // older left to request.
    EXPECT_EQ(store->messages().hasMore("101"), false);
    EXPECT_EQ(store->place().readMarks()["101"], "400");   // the position at arrival
    // Opening the channel moves its read position to 500, the channel's last message id, although
    // the newest message in the loaded page is 450. The place keeps 400 from before the move, so
    // the two values must differ here.
    EXPECT_EQ(store->channelById("101")->lastReadId, "500");
    EXPECT_EQ(store->place().recentChannels(), QStringList{"101"});
    // Three GETs and one POST. They reach the backend asynchronously, so looking at its request
    // list without this wait could find it incomplete.
    ASSERT_TRUE(backend.waitForRequests(4));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/101/read").value(0).body,
              R"({"message_id":"500"})");
    // The three GETs may arrive in any order, so they are sorted before the comparison; only the
    // set of requests is checked.
    QStringList gets = pathsOf(backend.requests()).filter("GET");
    gets.sort();
    EXPECT_EQ(gets, (QStringList{"GET /api/v1/channels/101/messages",
                                 "GET /api/v1/guilds/10/expressions",
                                 "GET /api/v1/guilds/10/members"}));
}

// A second READY throws away what may have gone stale, the member lists and message histories, but
// keeps the expressions while they are being reloaded.
TEST_F(WorkspaceStore, ReadyEmptiesMessagesAndMembersButKeepsExpressions)
{
    ready();
    ASSERT_TRUE(store->servers().members().contains("10"));
    // Without these silent replies a quick answer could refill the members or the history, and the
    // test could not tell emptied and reloaded data from data that was never dropped.
    backend.once("GET", "/api/v1/guilds/10/members", FakeReply::silent());
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::silent());
    backend.once("GET", "/api/v1/guilds/10/expressions", FakeReply::silent());
    dispatch("READY", readyJson());
    EXPECT_FALSE(store->servers().members().contains("10"));
    EXPECT_FALSE(store->messages().hasList("101"));
    EXPECT_TRUE(store->servers().expressions().contains("10"));
}

// A snapshot with any part that does not read changes nothing at all.
struct BrokenReadyCase
{
    const char *name;
    QByteArray ready;
};

// The first row puts a readable server 10 before the broken server 20, so a store that applied
// servers one by one would be caught with half a snapshot. The later rows break a single part,
// such as a presence without a status, next to servers that read well.
const BrokenReadyCase kBrokenReadies[] = {
    {"unknown_channel_kind",
     readyJson({kGuilds[0], guildJson("20", {channelJson("201", "text", 0),
                                             channelJson("202", "stage", 1)})})},
    {"no_guilds", R"({"me":{"id":"1","username":"me","display_name":"X","status":"online"}})"},
    {"no_me", R"({"guilds":[]})"},
    {"bad_presence", readyJson(kGuilds, R"("presences":[{"account_id":"2"}])")},
    {"bad_conversation", readyJson(kGuilds, R"("private_channels":[{"id":7}])")},
    {"bad_notification", readyJson(kGuilds, R"("notifications":[{"target_id":"10"}])")},
};

class WorkspaceBrokenReady : public WorkspaceFixture,
                             public testing::WithParamInterface<BrokenReadyCase>
{
};

// A good READY sets a known state, then the broken one must leave both the described state and the
// change counter alone. The counter is checked as well because rewriting the same values would not
// show in the description but would still notify.
TEST_P(WorkspaceBrokenReady, LeavesTheStoreAsItWas)
{
    ready();
    const QString before = describe();
    const int changesBefore = changes;
    dispatch("READY", GetParam().ready);
    settle();
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(changes, changesBefore);   // the gateway's status has a signal of its own
    // The no_guilds row carries a readable account with the display name X, so a store that took
    // over the account before it found the servers absent would fail here.
    EXPECT_EQ(store->account().me().displayName, "Me");
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceBrokenReady, testing::ValuesIn(kBrokenReadies),
                         CaseName());

// With no earlier snapshot to keep, a READY that does not read must not count as loading: there
// are no servers and no place.
TEST_F(WorkspaceStore, FirstReadyThatDoesNotReadLeavesTheStoreUnloaded)
{
    dispatch("READY", kBrokenReadies[0].ready);
    EXPECT_FALSE(store->loaded());
    EXPECT_TRUE(store->servers().guildOrder().isEmpty());
    EXPECT_FALSE(store->place().guildId());
}

// The GIF client lives as long as the key stays the same.
struct GifCase
{
    const char *name;
    // The text is a whole JSON member, name included, which is pasted into READY. That is how a
    // row can tell a key that is not sent from one that is sent empty.
    QByteArray key;   // the second READY's member, or empty for none
    bool kept;
};

// Once a key was set, leaving it out and sending it empty both count as a change, just as a
// different key does.
const GifCase kGifKeys[] = {
    {"same_key", R"("gif_key":"k1")", true},
    {"other_key", R"("gif_key":"k2")", false},
    {"missing_key", "", false},
    {"empty_key", R"("gif_key":"")", false},
};

class WorkspaceGifKey : public WorkspaceFixture, public testing::WithParamInterface<GifCase>
{
};

// The store reports a changed key to the services as "gifs.key", so the client counts as kept when
// that call is absent after the second READY.
TEST_P(WorkspaceGifKey, DropsTheClientWhenTheKeyChanges)
{
    ready(readyJson(kGuilds, R"("gif_key":"k1")"));
    EXPECT_EQ(store->account().gifKey(), "k1");
    // The first READY sets a key too and may record the same call, which would make the same_key
    // row fail.
    services.calls.clear();
    ready(readyJson(kGuilds, GetParam().key));
    EXPECT_EQ(!services.calls.contains("gifs.key"), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceGifKey, testing::ValuesIn(kGifKeys),
                         CaseName());

// The first READY names no features and still calls games.start, so that call hangs on no feature.
// The second names three features and adds three calls. Comparing the whole list also fixes their
// order and shows that games.start is repeated on a later READY.
TEST_F(WorkspaceStore, ReadyStartsTheServicesOfItsFeatures)
{
    ready();
    EXPECT_EQ(services.calls, QStringList{"games.start"});
    services.calls.clear();
    ready(readyJson(kGuilds, R"("features":["game_sessions","partners","feedback"])"));
    EXPECT_EQ(services.calls,
              (QStringList{"games.start", "teams.sync", "partners.reload", "feedback.load"}));
}

// ---- events ----

// One dispatch after the standard READY, with history 101 holding messages 410 and 420; `probe`
// reads what the row changes.
struct EventCase
{
    const char *name;
    const char *t;
    QByteArray d;
    // Boils the relevant state down to one text, so that a single comparison covers order, counts
    // and flags together. A function that takes just the store, like reactions, can be given
    // directly; helpers with default arguments need a lambda, because defaults are not part of a
    // function's type.
    std::function<QString(const Workspace &)> probe;
    QString expected;
    // False for rows whose change is not announced by the store's general signal, such as
    // reactions, presences and voice states, and for events that are unknown or still wait for a
    // reload.
    bool notifies = true;
};

// Keeps the order of the store, so a message inserted at the wrong position or held twice shows up
// in the text.
QString messageIds(const Workspace &s, const QString &channel = "101")
{
    QStringList ids;
    for (const Message &m : s.messages().messagesIn(channel))
        ids << m.id.text();
    return ids.join(' ');
}

// Returns a copy, so the result does not follow later changes in the store. An id that is not held
// gives a default message, and a probe then compares empty fields instead of stopping the test.
Message message(const Workspace &s, const QString &id, const QString &channel = "101")
{
    for (const HeldMessage m : s.messages().messagesIn(channel)) {
        if (m.id() == id)
            return m;
    }
    return {};
}

// Always reads message 420 in channel 101. A star marks a reaction that includes my own, so two
// thumbs of which one is mine read "👍x2*".
QString reactions(const Workspace &s)
{
    QStringList out;
    for (const Reaction &r : message(s, "420").extras().reactions)
        out << QString("%1x%2%3").arg(r.emoji).arg(r.count).arg(r.me ? "*" : "");
    return out.join(' ');
}

// Gives last message, last read and mention count, or "none" for an unknown id. Channel 101 starts
// at 500/500/0: message 600 from someone else makes it 600/500/0, one that mentions me 600/500/1,
// and one of my own 600/600/0, since writing also reads. An older message 450 moves nothing. In a
// conversation a message counts without a mention, hence 950/0/1 for 301.
QString channelMarks(const Workspace &s, const QString &id)
{
    const auto c = s.channelById(id);
    return c ? QString("%1/%2/%3").arg(c->lastMessageId.text(), c->lastReadId.text()).arg(c->mentionCount)
             : "none";
}

// Conversations are listed in the store's order, which puts the newest last message first. A
// question mark marks one that is still a request.
QString conversationOrder(const Workspace &s)
{
    QStringList ids;
    for (const Conversation &c : s.conversations().list())
        ids << c.channel.id + (c.state == ConversationState::Request ? "?" : "");
    return ids.join(' ');
}

// Shows account@channel, with "-" for no channel and "m" for muted by oneself, as in "3@103m". An
// unknown server gives an empty text. The order matters: a changed state is taken out and put at
// the end, so when account 2 mutes, "2@103 4@103" becomes "4@103 2@103m".
QString voiceOf(const Workspace &s, const QString &guild)
{
    QStringList out;
    for (const VoiceState &v : s.servers().guilds().value(guild).voiceStates)
        out << v.accountId + "@" + v.channelId.value_or("-") + (v.selfMute ? "m" : "");
    return out.join(' ');
}

// The starting point of the reaction rows: two thumbs including mine, and one party popper from
// somebody else. Adding mine again, or removing one of mine that was not counted, must leave the
// counts alone, since the server may repeat what the store already knows. A count that falls to
// zero takes the emoji off the list, so removing account 3's party popper leaves "👍x2*".
const QByteArray kReacted =
    messageJson("420", "101", "2", R"("reactions":[{"emoji":"👍","count":2,"me":true},{"emoji":"🎉","count":1,"me":false}])");

// A row that leaves the probed state as it was can still expect one notice: an update of message
// 999 or a READ for channel 777 is well formed, so it notifies though nothing matches it. Only
// payloads that do not read stay silent, and those have a table of their own. READ clears the
// mentions only when it reaches the last message: on channel 102, position 700 gives 700/700/0,
// while 650 gives 700/650/2.
const EventCase kEvents[] = {
    {"create_appends_and_moves_marks", "MESSAGE_CREATE", messageJson("600"),
     [](const Workspace &s) { return messageIds(s) + " " + channelMarks(s, "101"); },
     "410 420 600 600/500/0"},
    {"create_mentioning_me_counts", "MESSAGE_CREATE",
     messageJson("600", "101", "2", R"("mentions":["1"])"),
     [](const Workspace &s) { return channelMarks(s, "101"); }, "600/500/1"},
    {"create_of_mine_reads", "MESSAGE_CREATE", messageJson("600", "101", "1"),
     [](const Workspace &s) { return channelMarks(s, "101"); }, "600/600/0"},
    {"create_older_changes_no_marks", "MESSAGE_CREATE", messageJson("450"),
     [](const Workspace &s) { return messageIds(s) + " " + channelMarks(s, "101"); },
     "410 420 450 500/500/0"},
    {"create_known_id_kept_once", "MESSAGE_CREATE", messageJson("420"),
     [](const Workspace &s) { return messageIds(s); }, "410 420"},
    {"create_in_conversation_counts_and_sorts", "MESSAGE_CREATE", messageJson("950", "301"),
     [](const Workspace &s) { return conversationOrder(s) + " " + channelMarks(s, "301"); },
     "301 300 950/0/1"},
    {"create_unloaded_channel_not_stored", "MESSAGE_CREATE", messageJson("600", "102"),
     [](const Workspace &s) { return QString::number(s.messages().hasList("102")); }, "0"},
    {"update_edits_content", "MESSAGE_UPDATE",
     R"({"channel_id":"101","id":"420","content":"new","edited_at":"2026-01-03T00:00:00Z","mentions":["1"]})",
     [](const Workspace &s) {
         // The reference extends the life of the copy that message() returns until the lambda
         // ends. The expected "new 1 1" is the new content, the one mentioned account and the
         // presence of an edit time.
         const Message &m = message(s, "420");
         return m.content + " " + m.extras().mentions.join(',') + " "
                + QString::number(m.extras().editedAt.has_value());
     },
     "new 1 1"},
    {"update_embeds_only", "MESSAGE_UPDATE",
     R"({"channel_id":"101","id":"420","embeds":[{"url":"https://x.example"}]})",
     [](const Workspace &s) {
         // An update without content must leave the old text in place, so "text 420" is expected
         // beside the new embed.
         const Message &m = message(s, "420");
         return m.content + " " + m.extras().embeds.value(0).url;
     },
     "text 420 https://x.example"},
    {"update_call_end_lenient", "MESSAGE_UPDATE",
     R"({"channel_id":"101","id":"420","call":{"ended_at":"soon"}})",
     [](const Workspace &s) {
         // An end time that does not parse is taken as no end time and the event still goes
         // through. A bad edited_at is treated more strictly and drops the whole update.
         return QString::number(message(s, "420").extras().callEndedAt.has_value());
     },
     "0"},
    {"update_unknown_message", "MESSAGE_UPDATE", R"({"channel_id":"101","id":"999","content":"x"})",
     [](const Workspace &s) { return messageIds(s); }, "410 420"},
    {"delete", "MESSAGE_DELETE", R"({"channel_id":"101","id":"410"})",
     [](const Workspace &s) { return messageIds(s); }, "420"},
    {"pin", "MESSAGE_PIN", R"({"channel_id":"101","message_id":"420","pinned":true})",
     [](const Workspace &s) { return QString::number(message(s, "420").pinned); }, "1"},
    {"reaction_add_new", "REACTION_ADD",
     R"({"channel_id":"101","message_id":"420","emoji":"🔥","account_id":"2"})", reactions,
     "👍x2* 🎉x1 🔥x1", false},
    {"reaction_add_other", "REACTION_ADD",
     R"({"channel_id":"101","message_id":"420","emoji":"👍","account_id":"3"})", reactions,
     "👍x3* 🎉x1", false},
    {"reaction_add_mine_again", "REACTION_ADD",
     R"({"channel_id":"101","message_id":"420","emoji":"👍","account_id":"1"})", reactions,
     "👍x2* 🎉x1", false},
    {"reaction_add_mine", "REACTION_ADD",
     R"({"channel_id":"101","message_id":"420","emoji":"🎉","account_id":"1"})", reactions,
     "👍x2* 🎉x2*", false},
    {"reaction_remove_mine", "REACTION_REMOVE",
     R"({"channel_id":"101","message_id":"420","emoji":"👍","account_id":"1"})", reactions,
     "👍x1 🎉x1", false},
    {"reaction_remove_to_zero", "REACTION_REMOVE",
     R"({"channel_id":"101","message_id":"420","emoji":"🎉","account_id":"3"})", reactions,
     "👍x2*", false},
    {"reaction_remove_mine_uncounted", "REACTION_REMOVE",
     R"({"channel_id":"101","message_id":"420","emoji":"🎉","account_id":"1"})", reactions,
     "👍x2* 🎉x1", false},
    {"reaction_on_unloaded_message", "REACTION_ADD",
     R"({"channel_id":"102","message_id":"1","emoji":"🔥","account_id":"2"})", reactions,
     "👍x2* 🎉x1", false},
    {"read_newest_clears_mentions", "READ", R"({"channel_id":"102","message_id":"700"})",
     [](const Workspace &s) { return channelMarks(s, "102"); }, "700/700/0"},
    {"read_older_moves_mark_only", "READ", R"({"channel_id":"102","message_id":"650"})",
     [](const Workspace &s) { return channelMarks(s, "102"); }, "700/650/2"},
    {"read_of_a_conversation", "READ", R"({"channel_id":"300","message_id":"900"})",
     [](const Workspace &s) { return channelMarks(s, "300"); }, "900/900/0"},
    {"read_unknown_channel", "READ", R"({"channel_id":"777","message_id":"1"})",
     [](const Workspace &s) { return channelMarks(s, "777"); }, "none"},
    {"guild_leave_drops_and_moves", "GUILD_LEAVE", R"({"guild_id":"10"})",
     [](const Workspace &s) {
         // Reads "20 20 201 00" after leaving server 10: the servers left, the open server, the
         // open channel, and two zeros for the dropped history of 101 and the dropped expressions
         // of 10.
         return s.servers().guildOrder().join(',') + " " + s.place().guildId().value_or("-") + " "
                + s.place().channelId().value_or("-") + " " + QString::number(s.messages().hasList("101"))
                + QString::number(s.servers().expressions().contains("10"));
     },
     "20 20 201 00"},
    {"guild_delete_other_server", "GUILD_DELETE", R"({"guild_id":"20"})",
     [](const Workspace &s) { return s.servers().guildOrder().join(',') + " " + s.place().channelId().value_or("-"); },
     "10 101"},
    {"relationship_added", "RELATIONSHIP_UPDATE",
     R"({"account_id":"3","username":"three","display_name":"Three","kind":"incoming"})",
     [](const Workspace &s) {
         // The expected text relies on the relationships being walked with account 2 before
         // account 3.
         QStringList out;
         for (const auto &[id, r] : s.people().relationships())
             out << id + ":" + wireName(r.kind);
         return out.join(' ');
     },
     "2:friend 3:incoming"},
    {"relationship_none_removes", "RELATIONSHIP_UPDATE",
     R"({"account_id":"2","username":"two","display_name":"Two","kind":"none"})",
     [](const Workspace &s) { return QString::number(s.people().relationships().size()); }, "0"},
    {"private_channel_replaced_and_sorted", "PRIVATE_CHANNEL_UPDATE",
     conversationJson("301", "990", kMe, R"("state":"request")"),
     [](const Workspace &s) { return conversationOrder(s); }, "301? 300"},
    {"private_channel_appended", "PRIVATE_CHANNEL_UPDATE", conversationJson("302", "100", kMe),
     [](const Workspace &s) { return conversationOrder(s); }, "300 301 302"},
    {"private_channel_deleted", "PRIVATE_CHANNEL_DELETE", R"({"channel_id":"300"})",
     [](const Workspace &s) { return conversationOrder(s); }, "301"},
    {"notify_setting", "NOTIFY_UPDATE", R"({"target_id":"101","level":"nothing"})",
     [](const Workspace &s) { return wireName(s.servers().notifySettings().find("101")->level); }, "nothing"},
    {"presence", "PRESENCE_UPDATE", R"({"account_id":"3","status":"busy"})",
     [](const Workspace &s) { return wireName(s.people().presence("3").value_or(Presence{}).status); }, "busy", false},
    {"voice_joins", "VOICE_STATE_UPDATE",
     R"({"guild_id":"10","account_id":"3","channel_id":"103","self_mute":true})",
     [](const Workspace &s) { return voiceOf(s, "10"); }, "2@103 4@103 3@103m", false},
    {"voice_moves_to_the_end", "VOICE_STATE_UPDATE",
     R"({"guild_id":"10","account_id":"2","channel_id":"103","self_mute":true})",
     [](const Workspace &s) { return voiceOf(s, "10"); }, "4@103 2@103m", false},
    {"voice_leaves", "VOICE_STATE_UPDATE", R"({"guild_id":"10","account_id":"2","channel_id":null})",
     [](const Workspace &s) { return voiceOf(s, "10"); }, "4@103", false},
    {"voice_unknown_server_changes_nothing", "VOICE_STATE_UPDATE",
     R"({"guild_id":"99","account_id":"2","channel_id":"1"})",
     [](const Workspace &s) { return voiceOf(s, "10"); }, "2@103 4@103", false},
    {"guild_update_waits_for_reload", "GUILD_UPDATE", R"({"guild_id":"20"})",
     [](const Workspace &s) { return s.servers().guildOrder().join(','); }, "10,20", false},
    {"expressions_update_not_notified", "GUILD_EXPRESSIONS_UPDATE", R"({"guild_id":"10"})",
     [](const Workspace &s) { return QString::number(s.servers().expressions().contains("10")); }, "1",
     false},
    {"unknown_event", "CHANNEL_TELEPORT", R"({"guild_id":"10"})",
     [](const Workspace &s) { return s.servers().guildOrder().join(','); }, "10,20", false},
};

// The standard READY with server 10's voice room 103 holding accounts 2 and 4, channel 102 unread
// with two mentions, and the history of 101 loaded; reloads of server 20 and of 10's expressions
// stay unanswered.
class WorkspaceWithHistory : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // The reply has to be waiting before READY asks for it. The event rows assume exactly the
        // messages 410 and 420, with the reactions on 420.
        backend.once("GET", "/api/v1/channels/101/messages",
                     FakeReply::json(200, "[" + messageJson("410") + "," + kReacted + "]"));
        // Channel 101 arrives with last message 500 and read position 400, but READY opens it and
        // so reads it, which is why the rows start from 500/500/0. Channel 102 is not opened and
        // keeps 700/600/2. Conversation 300 at 900 sorts before 301 at 800 until a newer message,
        // such as 950, turns them round.
        ready(readyJson(
            {guildJson("10",
                       {channelJson("100", "category", 0), channelJson("101", "text", 1, "500", "400"),
                        channelJson("102", "text", 2, "700", "600", 2), channelJson("103", "voice", 3)},
                       R"("voice_states":[{"guild_id":"10","account_id":"2","channel_id":"103"},)"
                       R"({"guild_id":"10","account_id":"4","channel_id":"103"}])"),
             kGuilds[1]},
            R"("private_channels":[)" + conversationJson("300", "900", kMe) + ","
                + conversationJson("301", "800", kMe) + "]"));
        // Set after READY so that its own load of the expressions is still answered. From here on
        // an answer could change the store while it settles, and the rows would no longer show
        // what the event does by itself.
        backend.on("GET", "/api/v1/guilds/20", FakeReply::silent());
        backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::silent());
    }
};

class WorkspaceEvents : public WorkspaceWithHistory, public testing::WithParamInterface<EventCase>
{
};

TEST_P(WorkspaceEvents, ChangeTheStoreAndNotifyOnce)
{
    // The conversation's counts are read by the model from its own keys.
    const EventCase &c = GetParam();
    // Taken after SetUp, whose READY also raises the counter.
    const int before = changes;
    dispatch(c.t, c.d);
    settle();
    EXPECT_EQ(c.probe(*store), c.expected);
    // The difference has to be exact, so an event that notifies twice fails just like one that
    // does not notify.
    EXPECT_EQ(changes - before, c.notifies ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceEvents, testing::ValuesIn(kEvents),
                         CaseName());

// Data that does not fit a row drops the event whole: nothing changes, nobody is notified.
struct MalformedCase
{
    const char *name;
    const char *t;
    QByteArray d;
};

// Several rows pair a good field with a bad one. In update_bad_edit_time the content "x" is
// readable but the time is not, so a store that wrote the content before parsing the time would be
// caught. Ids have to be JSON strings: the numbers 900 and 10 in the READ and GUILD_UPDATE rows
// are refused like absent ids.
const MalformedCase kMalformed[] = {
    {"create_without_content", "MESSAGE_CREATE", R"({"id":"600","channel_id":"101","author_name":"A","created_at":"2026-01-02T03:04:05Z"})"},
    {"update_numeric_content", "MESSAGE_UPDATE", R"({"channel_id":"101","id":"420","content":5})"},
    {"update_bad_edit_time", "MESSAGE_UPDATE",
     R"({"channel_id":"101","id":"420","content":"x","edited_at":"yesterday"})"},
    {"update_bad_embed", "MESSAGE_UPDATE",
     R"({"channel_id":"101","id":"420","content":"x","embeds":[{"title":"no url"}]})"},
    {"delete_without_channel", "MESSAGE_DELETE", R"({"id":"410"})"},
    {"pin_without_flag", "MESSAGE_PIN", R"({"channel_id":"101","message_id":"420"})"},
    {"reaction_without_emoji", "REACTION_ADD",
     R"({"channel_id":"101","message_id":"420","account_id":"2"})"},
    {"typing_without_channel", "TYPING_START", R"({"account_id":"2"})"},
    {"read_numeric_id", "READ", R"({"channel_id":"300","message_id":900})"},
    {"guild_leave_without_id", "GUILD_LEAVE", "{}"},
    {"guild_update_without_id", "GUILD_UPDATE", R"({"guild_id":10})"},
    {"sound_without_sound", "SOUND_PLAY", R"({"account_id":"2"})"},
    {"sound_stop_without_account", "SOUND_STOP", "{}"},
    {"relationship_without_kind", "RELATIONSHIP_UPDATE",
     R"({"account_id":"2","username":"two","display_name":"Two"})"},
    {"conversation_without_id", "PRIVATE_CHANNEL_UPDATE", R"({"members":[]})"},
    {"conversation_delete_without_id", "PRIVATE_CHANNEL_DELETE", "{}"},
    {"notify_without_level", "NOTIFY_UPDATE", R"({"target_id":"101"})"},
    {"presence_without_status", "PRESENCE_UPDATE", R"({"account_id":"2"})"},
    {"voice_without_account", "VOICE_STATE_UPDATE", R"({"guild_id":"10","channel_id":"103"})"},
    {"call_without_account", "VOICE_STATE_UPDATE", R"({"guild_id":"0","channel_id":"300"})"},
    {"catalog_without_count", "CATALOG_ARRIVED", "{}"},
};

class WorkspaceMalformedEvents : public WorkspaceWithHistory,
                                 public testing::WithParamInterface<MalformedCase>
{
};

// Compares the described store rather than a probe per row, because a half-applied event could
// leave its mark somewhere other than where the event normally writes.
TEST_P(WorkspaceMalformedEvents, ChangeNothing)
{
    const QString before = describe();
    const int changesBefore = changes;
    dispatch(GetParam().t, GetParam().d);
    settle();
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(changes, changesBefore);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceMalformedEvents, testing::ValuesIn(kMalformed),
                         CaseName());

TEST_F(WorkspaceStore, GuildUpdateReloadsAndA404DropsTheServer)
{
    ready();
    // The new view has lost channel 101, which is open, so applying it also has to move the place.
    backend.once("GET", "/api/v1/guilds/10",
                 FakeReply::json(200, guildJson("10", {channelJson("102", "text", 0)})));
    int before = changes;
    dispatch("GUILD_UPDATE", R"({"guild_id":"10"})");
    ASSERT_TRUE(waitForChanges(before, 1));
    EXPECT_EQ(store->place().channelId(), "102");   // the open channel is gone from the new view
    EXPECT_EQ(store->servers().guilds()["10"].channels.size(), 1);
    // One member request came from READY and the second follows the reload.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", "/api/v1/guilds/10/members").size() == 2; }));

    // Both refusals are queued before the events that trigger the requests. A 404 means that the
    // server is gone, so it is dropped just as if the user had left it.
    backend.once("GET", "/api/v1/guilds/20", FakeReply::json(404, R"({"error":"not_found"})"));
    backend.once("GET", "/api/v1/guilds/10", FakeReply::json(404, R"({"error":"not_found"})"));
    dispatch("GUILD_UPDATE", R"({"guild_id":"20"})");
    dispatch("GUILD_UPDATE", R"({"guild_id":"10"})");
    // The two answers may arrive in either order, so the test waits until both servers are gone.
    // With none left, the place has to fall back to home with neither a server nor a channel.
    ASSERT_TRUE(waitUntil([&] { return store->servers().guildOrder().isEmpty(); }));
    EXPECT_TRUE(store->place().home());
    EXPECT_FALSE(store->place().guildId());
    EXPECT_FALSE(store->place().channelId());
}

// A join loads the server through the same request as an update, and an id not yet known goes to
// the end of the order. A refusal other than 404, here a 403, leaves the server in place.
TEST_F(WorkspaceStore, GuildJoinAppendsTheServerAndOtherRefusalsChangeNothing)
{
    ready();
    backend.once("GET", "/api/v1/guilds/30",
                 FakeReply::json(200, guildJson("30", {channelJson("301", "text", 0)})));
    int before = changes;
    dispatch("GUILD_JOIN", R"({"guild_id":"30"})");
    ASSERT_TRUE(waitForChanges(before, 1));
    EXPECT_EQ(store->servers().guildOrder(), (QStringList{"10", "20", "30"}));

    backend.once("GET", "/api/v1/guilds/20", FakeReply::json(403, R"({"error":"missing_access"})"));
    before = changes;
    const QString state = describe();
    dispatch("GUILD_UPDATE", R"({"guild_id":"20"})");
    // Nothing has changed before the request goes out either, so the test first makes sure that it
    // was sent and then settles to let the refusal take effect.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", "/api/v1/guilds/20").size() == 1; }));
    settle();
    EXPECT_EQ(describe(), state);
    EXPECT_EQ(changes, before);
}

TEST_F(WorkspaceStore, ReloadAfterAWriteReloadsOnlyWhenTheWriteSucceeds)
{
    ready();
    // Answers with a server that has no channels, so an empty channel list at the end proves that
    // the reloaded view was applied.
    backend.on("GET", "/api/v1/guilds/20", FakeReply::json(200, guildJson("20", {})));
    // One-shot replies are used up in order: the first write is refused and the second succeeds.
    backend.once("PATCH", "/api/v1/guilds/20", FakeReply::json(400, R"({"error":"bad"})"));
    backend.once("PATCH", "/api/v1/guilds/20", FakeReply::json(200, "{}"));
    // Builds a new PATCH for each attempt. The client's path leaves out the "/api/v1" prefix that
    // the backend sees.
    const auto write = [this] {
        const JsonBody body(QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}});
        return api.patch(QStringLiteral("/guilds/20"), body);
    };
    EXPECT_EQ(outcomeOf(store->admin().guildWrite("20", write())), Outcome::Refused);
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/guilds/20").isEmpty());
    EXPECT_EQ(outcomeOf(store->admin().guildWrite("20", write())), Outcome::Ok);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/guilds/20").size(), 1);
    EXPECT_TRUE(store->servers().guilds()["20"].channels.isEmpty());
}

// Each write is answered with the account, and the store takes its status from there and notifies
// once, which makes two notices for the two writes.
TEST_F(WorkspaceStore, PresenceWriteTakesTheAnsweredAccount)
{
    backend.on("PUT", "/api/v1/me/presence", FakeReply::json(200, meJson("Me", "idle")));
    const int before = changes;
    runTask(store->profile().presence(PresenceStatus::Idle, CustomStatus{.text = "afk"}, "Chess"));
    // With no activity given, the body has no activity key at all, rather than a null.
    runTask(store->profile().presence(PresenceStatus::Idle, CustomStatus{}, std::nullopt));
    EXPECT_EQ(store->account().me().status, PresenceStatus::Idle);
    EXPECT_EQ(changes, before + 2);
    const auto sent = backend.requestsTo("PUT", "/api/v1/me/presence");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].body, R"({"status":"idle","custom_status":{"text":"afk"},"activity":"Chess"})");
    EXPECT_EQ(sent[1].body, R"({"status":"idle"})");   // an empty status line is left out
}

// ---- feature gates ----

struct GateCase
{
    const char *name;
    const char *t;
    QByteArray d;
    // The text of a JSON array, pasted behind the "features" key of READY.
    QByteArray features;
    // The exact calls expected, in order. An empty list asserts that no service is called at all.
    QStringList calls;
    bool notifies = true;   // the root's changed()
};

const QByteArray kAllFeatures = R"(["partners","feedback","party_intersection","game_sessions"])";

// The services called depend on the features that are on, but the notice does not: invite_off and
// request_changed_off call nothing and still notify. A presence syncs the partners only when it is
// for account 1, the user's own. In the catalog row the count of 5, together with the 2 in
// services.newTeams, gives "finder.notice 3".
const GateCase kGates[] = {
    {"invite_on", "INVITE_CHANGED", "{}", kAllFeatures, {"partners.sync", "feedback.load"}},
    {"invite_off", "INVITE_CHANGED", "{}", "[]", {}},
    {"partner_revoked", "PARTNER_REVOKED", "{}", kAllFeatures, {"partners.sync revoked"}},
    {"offer_shown", "OFFER_SHOWN", "{}", kAllFeatures, {"partners.sync"}},
    {"request_changed_off", "REQUEST_CHANGED", "{}", R"(["feedback"])", {}},
    {"relationship_revokes", "RELATIONSHIP_UPDATE",
     R"({"account_id":"5","username":"f","display_name":"F","kind":"friend"})", kAllFeatures,
     {"partners.sync revoked"}},
    // Presences tell the people's listeners only.
    {"own_presence_syncs", "PRESENCE_UPDATE", R"({"account_id":"1","status":"idle"})",
     kAllFeatures, {"partners.sync"}, false},
    {"other_presence", "PRESENCE_UPDATE", R"({"account_id":"2","status":"idle"})", kAllFeatures,
     {}, false},
    {"catalog_sets_the_count", "CATALOG_ARRIVED", R"({"count":5})", "[]", {"finder.notice 3"}},
};

class WorkspaceGates : public WorkspaceFixture, public testing::WithParamInterface<GateCase>
{
};

TEST_P(WorkspaceGates, CallTheServicesOfTheOnFeatures)
{
    services.newTeams = 2;
    // With partners on, an invite change reloads the conversations. An answer would change the
    // store a second time, so the request is left hanging and just the event's own notice is
    // counted.
    backend.on("GET", "/api/v1/private-channels", FakeReply::silent());
    ready(readyJson(kGuilds, R"("features":)" + GetParam().features));
    // READY starts the services of the features that are on, so its calls have to be forgotten
    // before the event.
    services.calls.clear();
    const int before = changes;
    dispatch(GetParam().t, GetParam().d);
    settle();
    EXPECT_EQ(services.calls, GetParam().calls);
    EXPECT_EQ(changes, before + (GetParam().notifies ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceGates, testing::ValuesIn(kGates),
                         CaseName());

// The standard READY holds two conversations and the answer holds one, so a size of 1 shows that
// the list is replaced rather than merged.
TEST_F(WorkspaceStore, InviteChangeReloadsTheConversationsWithPartnersOn)
{
    ready(readyJson(kGuilds, R"("features":["partners"])"));
    backend.on("GET", "/api/v1/private-channels",
               FakeReply::json(200, "[" + conversationJson("305", "1", kMe) + "]"));
    dispatch("INVITE_CHANGED");
    ASSERT_TRUE(waitUntil([&] { return store->conversations().list().size() == 1; }));
    EXPECT_EQ(store->conversations().list()[0].channel.id, "305");
}

// Both events notify at once, but the syncs that follow are put on a timer which the second event
// restarts, so a burst of changes costs one partners.sync and one teams.sync.
TEST_F(WorkspaceStore, TwoSessionChangesMakeOneFollowUp)
{
    ready(readyJson(kGuilds, R"("features":["game_sessions","partners"])"));
    services.calls.clear();
    const int before = changes;
    dispatch("SESSION_CHANGED", R"({"id":"7"})");
    dispatch("SESSION_CHANGED", R"({"id":8})");   // not a text: only the timer restarts
    EXPECT_EQ(changes, before + 2);
    ASSERT_TRUE(waitUntil([&] { return services.calls.size() == 3; }));
    // The third call satisfies the wait, and settling gives a wrongly repeated follow-up the
    // chance to show up in the list.
    settle();
    EXPECT_EQ(services.calls, (QStringList{"teams.changed 7", "partners.sync", "teams.sync"}));
}

// The second pick has the user's own account 1 as its actor and must not reach the shell, so only
// p1 is expected. The filter leaves aside calls to other services.
TEST_F(WorkspaceStore, GamePickOfSomeoneElseReachesTheShell)
{
    ready(readyJson(kGuilds, R"("features":["party_intersection"])"));
    services.calls.clear();
    dispatch("GAME_PICK_STARTED", R"({"channel_id":"103","actor_id":"2","id":"p1"})");
    dispatch("GAME_PICK_STARTED", R"({"channel_id":"103","actor_id":"1","id":"p2"})");
    EXPECT_EQ(services.calls.filter("room."), QStringList{"room.game 103 2 - p1"});
}

// ---- calls, typing, soundboard ----

QByteArray callState(const QByteArray &account, const QByteArray &channel = "300")
{
    // A guild_id of "0" makes the voice state one of a private call. An empty channel becomes a
    // JSON null, which means that the account has left: callState("2", "") hangs up for account 2.
    return R"({"guild_id":"0","account_id":")" + account + R"(","channel_id":)"
           + (channel.isEmpty() ? QByteArray("null") : "\"" + channel + "\"") + "}";
}

TEST_F(WorkspaceStore, PrivateCallRingsForTheFirstCallerUntilIJoin)
{
    ready();
    dispatch("VOICE_STATE_UPDATE", callState("2"));
    EXPECT_EQ(store->calls().ringing(), "300");
    // Joining a call oneself answers it: the ringing ends, while both accounts stay listed in the
    // call.
    dispatch("VOICE_STATE_UPDATE", callState("1"));
    EXPECT_FALSE(store->calls().ringing());
    EXPECT_EQ(store->calls().calls().size(), 2);
}

TEST_F(WorkspaceStore, PrivateCallRingsOnlyIntoAnEmptyCall)
{
    ready();
    dispatch("VOICE_STATE_UPDATE", callState("2"));
    // Ends the ringing but leaves account 2 in the call, so account 3 joins a call that is not
    // empty and must not start the ringing again.
    store->calls().stopRinging();
    dispatch("VOICE_STATE_UPDATE", callState("3"));   // someone is in the call already
    EXPECT_FALSE(store->calls().ringing());
    dispatch("VOICE_STATE_UPDATE", callState("1", "301"));   // my own state elsewhere
    EXPECT_FALSE(store->calls().ringing());
}

TEST_F(WorkspaceStore, PrivateCallRingStopsWhenEverybodyLeaves)
{
    ready();
    dispatch("VOICE_STATE_UPDATE", callState("2"));
    // When the only account in the call leaves, there is nothing to answer, so the ringing goes
    // together with the call.
    dispatch("VOICE_STATE_UPDATE", callState("2", ""));
    EXPECT_FALSE(store->calls().ringing());
    EXPECT_TRUE(store->calls().calls().isEmpty());
}

TEST_F(WorkspaceStore, PrivateCallRingEndsByItself)
{
    ready();
    dispatch("VOICE_STATE_UPDATE", callState("2"));
    // Taken while the call is ringing, so the one further change is the timer ending it. The
    // caller is still in the call afterwards; only the ringing times out.
    const int before = changes;
    ASSERT_TRUE(waitUntil([&] { return !store->calls().ringing(); }));
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(store->calls().calls().size(), 1);
}

TEST_F(WorkspaceStore, CallOfAnIsolatedTeamRoomNeverRings)
{
    // The two searches differ in the isolated flag alone, so that flag decides: 300 stays silent
    // and 301 rings.
    services.roomSearches.insert("300", {.gameId = "g", .size = 3, .isolated = true});
    services.roomSearches.insert("301", {.gameId = "g", .size = 3, .isolated = false});
    ready();
    dispatch("VOICE_STATE_UPDATE", callState("2"));
    EXPECT_FALSE(store->calls().ringing());
    dispatch("VOICE_STATE_UPDATE", callState("3", "301"));
    EXPECT_EQ(store->calls().ringing(), "301");
}

TEST_F(WorkspaceStore, TypingShowsForItsTimeThenNotifies)
{
    ready();
    // Watches the messages' own signal, because typing is not announced through the store's
    // general one.
    QSignalSpy typing(&store->messages(), &Messages::typingChanged);
    // The user's own typing is neither listed nor announced; a notice here would upset the count
    // of two below.
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"1"})");
    EXPECT_TRUE(store->messages().typingIn("101").isEmpty());
    const int before = changes;
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"3"})");
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"2"})");
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"3"})");   // renewed while shown
    EXPECT_EQ(store->messages().typingIn("101"), (QStringList{"3", "2"}));
    // One notice for account 3 and one for account 2. Renewing account 3 extends its time without
    // a notice and without moving it behind account 2, so the order stays 3, 2.
    EXPECT_EQ(typing.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return typing.size() == 3; }));   // the timer after the last notice
    EXPECT_EQ(typing.last().at(0).toString(), "101");
    EXPECT_TRUE(store->messages().typingIn("101").isEmpty());
    EXPECT_EQ(changes, before);   // typing reaches the messages' listeners only
}

TEST_F(WorkspaceStore, NewMessageEndsItsAuthorsTyping)
{
    ready();
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"2"})");
    dispatch("MESSAGE_CREATE", messageJson("600"));
    // Checked right after the dispatch, so it is the message that ends the typing and not its
    // timer.
    EXPECT_TRUE(store->messages().typingIn("101").isEmpty());
}

struct SoundLengthCase
{
    const char *name;
    double start;
    double end;
    long long expectedMs;
};

// The length is end minus start, cut to whole milliseconds and held between 300 and 5000. So 0 to
// 120 gives 300, 0 to 9000 gives 5000, 1000 to 3500 gives 2500, and 1234.9 loses its fraction. A
// range that runs backwards, 500 to 100, comes to -400 and is raised to 300 like any short one.
const SoundLengthCase kSoundLengths[] = {
    {"short_is_raised", 0, 120, 300},    {"long_is_cut", 0, 9000, 5000},
    {"inside", 1000, 3500, 2500},        {"fraction_truncated", 0, 1234.9, 1234},
    {"backwards", 500, 100, 300},        {"edges_kept", 0, 5000, 5000},
};

// Needs no store, because the function under test depends on its two arguments alone.
class SoundPlayLength : public testing::TestWithParam<SoundLengthCase>
{
};

TEST_P(SoundPlayLength, IsClamped)
{
    EXPECT_EQ(soundPlayLength(GetParam().start, GetParam().end).count(), GetParam().expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Workspace, SoundPlayLength, testing::ValuesIn(kSoundLengths),
                         CaseName());

TEST_F(WorkspaceStore, SoundPlayShowsUntilItEndsOrStops)
{
    ready();
    dispatch("SOUND_PLAY", R"({"account_id":"2","sound_id":"s1","emoji":"🔔","start_ms":0,"end_ms":120})");
    dispatch("SOUND_PLAY", R"({"account_id":"3","sound_id":"s2","end_ms":9000})");
    // An account has one play at a time, so s3 replaces s2 for account 3. Leaving out start_ms or
    // name does not make the event malformed.
    dispatch("SOUND_PLAY", R"({"account_id":"3","sound_id":"s3","name":"horn","end_ms":9000})");
    EXPECT_EQ(store->calls().plays()["2"].emoji, "🔔");
    EXPECT_EQ(store->calls().plays()["3"].soundId, "s3");
    EXPECT_EQ(store->calls().plays()["3"].name, "horn");
    const int before = changes;
    // Created after the plays have started, so it counts only their ends: first account 2, whose
    // 120 ms are raised to 300, then account 3, whose play would last up to the limit of 5000 but
    // is stopped by the event.
    QSignalSpy plays(&store->calls(), &Calls::playsChanged);
    ASSERT_TRUE(waitUntil([&] { return !store->calls().plays().contains("2"); }));
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(plays[0][0].toString(), "2");
    dispatch("SOUND_STOP", R"({"account_id":"3"})");
    EXPECT_TRUE(store->calls().plays().isEmpty());
    ASSERT_EQ(plays.size(), 2);
    EXPECT_EQ(plays[1][0].toString(), "3");
    EXPECT_EQ(changes, before);   // sounds reach the calls' listeners only
}

// ---- notifications and disposal ----

TEST_F(WorkspaceStore, AnnouncesStatusesAndPreferencesApart)
{
    // Preferences and gateway status have signals of their own. The test changes one and then the
    // other, and checks that neither shows up as the other or as a general change.
    QSignalSpy settings(store.get(), &Workspace::preferencesChanged);
    QSignalSpy status(store.get(), &Workspace::gatewayStatusChanged);
    const int before = changes;
    preferences.setDense(true);
    EXPECT_EQ(settings.size(), 1);
    backend.gateway().closeWith(4004);
    // At least one status change is required, not an exact number, since closing the gateway may
    // pass through several states.
    ASSERT_TRUE(waitUntil([&] { return status.size() >= 1; }));
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(changes, before);   // coarse screens are not rebuilt for either
}

// READY's features the client does not know are left out; those it knows turn their gates on.
TEST_F(WorkspaceStore, ReadyKeepsTheFeaturesItKnows)
{
    ready(readyJson(kGuilds, R"("features":["game_sessions","future_thing","partners"])"));
    // The names come out as partners, then game_sessions, the reverse of the order sent, so the
    // text does not depend on how READY lists them.
    EXPECT_EQ(featureNames(store->account().features()), "partners,game_sessions");
    EXPECT_TRUE(store->account().partnersOn());
    EXPECT_TRUE(store->account().hasFeature(Feature::GameSessions));
    EXPECT_FALSE(store->account().feedbackOn());
}

// A store given no services runs every step that would ask one, asking nothing.
TEST_F(WorkspaceStore, StoreWithoutServicesSkipsWhatItWouldAsk)
{
    // Listens to the same gateway as the fixture's store, so every dispatch below reaches both. It
    // has to exist before READY is sent, or it would never load.
    Workspace bare(api, gateway, Me{.id = "1", .displayName = "Me"}, preferences, timing);
    ready(readyJson(kGuilds, R"("features":)" + kAllFeatures + R"(,"gif_key":"k1")"));
    EXPECT_TRUE(bare.loaded());
    dispatch("INVITE_CHANGED");
    dispatch("SESSION_CHANGED", R"({"id":"7"})");
    dispatch("CATALOG_ARRIVED", R"({"count":3})");
    dispatch("GAME_PICK_STARTED", R"({"channel_id":"103","actor_id":"2","id":"p1"})");
    dispatch("PRESENCE_UPDATE", R"({"account_id":"1","status":"idle"})");
    dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    // Without services there is no team room to ask about, so the call rings as an ordinary one.
    EXPECT_EQ(bare.calls().ringing(), "300");
    // An account the store does not know gets a placeholder name instead of an empty text.
    EXPECT_EQ(bare.people().nameOf("99"), "…");
    EXPECT_FALSE(bare.channelById("77"));
    EXPECT_EQ(bare.calls().voiceIn("300").size(), 1);
    bare.dispose();
    EXPECT_TRUE(bare.isDisposed());
}

TEST_F(WorkspaceStore, DisposedStoreStaysSilent)
{
    ready(readyJson(kGuilds, R"("features":["partners","feedback"])"));
    // This and the next two events leave a ring, a sound and a typing notice pending, so that
    // disposal has running timers to silence.
    dispatch("VOICE_STATE_UPDATE", callState("2"));
    dispatch("SOUND_PLAY", R"({"account_id":"3","sound_id":"s2","end_ms":100})");
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"2"})");
    services.calls.clear();
    store->dispose();
    // Disposing twice has to be harmless: the list below would hold the service calls twice if the
    // second call did the work again.
    store->dispose();
    EXPECT_EQ(services.calls, (QStringList{"partners.dispose", "feedback.dispose", "catalog.close",
                                           "games.dispose"}));
    const int before = changes;
    preferences.setDense(true);
    dispatch("MESSAGE_CREATE", messageJson("600"));
    dispatch("GUILD_UPDATE", R"({"guild_id":"10"})");
    // The condition is never true, so this waits the full 400 ms. That outlasts the sound as well,
    // whose 100 ms are raised to 300.
    waitUntil([] { return false; }, 400);   // past every shortened timer
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/guilds/10").isEmpty());
}

// A message alerts unless the user wrote it or the notification level holds it back.
TEST_F(WorkspaceStore, AlertsNewMessagesWorthIt)
{
    QStringList alerts;
    QObject::connect(&store->messages(), &Messages::alerts, store.get(),
                     [&](const Message &m) { alerts << m.id.text(); });
    // One setting is on a server and the other on a channel: server 20's level governs its channel
    // 201, while 102 has its own. Under "mentions", message 603 stays quiet and 604 alerts,
    // because mentioning everyone includes the user. Channel 101 has no setting and alerts even
    // though it is the open one.
    ready(readyJson(kGuilds, R"("notifications":[{"target_id":"20","level":"mentions"},)"
                             R"({"target_id":"102","level":"nothing"}])"));
    dispatch("MESSAGE_CREATE", messageJson("600"));               // all
    dispatch("MESSAGE_CREATE", messageJson("601", "101", "1"));   // mine
    dispatch("MESSAGE_CREATE", messageJson("602", "102"));        // level nothing
    dispatch("MESSAGE_CREATE", messageJson("603", "201"));        // mentions, not me
    dispatch("MESSAGE_CREATE", messageJson("604", "201", "2", R"("mentions_everyone":true)"));
    dispatch("MESSAGE_CREATE", messageJson("605", "300"));        // a conversation
    EXPECT_EQ(alerts, (QStringList{"600", "604", "605"}));
}

} // namespace

} // namespace tarvolin
