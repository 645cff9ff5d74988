/*
 * Checks what the workspace store answers once it has taken in one fixed ready payload. SetUp
 * first queues the member list of server 10 and then sends the payload; each row of the table then
 * asks one question and compares the answer as text. A row may plant answers in the service log or
 * flip a switch of the store before it asks, and since each test gets a new fixture, that does not
 * reach the next row. The single tests at the end cover what one string cannot show: how often the
 * store notifies, through which signal, and what passing time does.
 */
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/workspace_fixture.h"
#include "support/named_cases.h"

#include <QSignalSpy>

#include <functional>

namespace tarvolin {

using namespace Qt::StringLiterals;

namespace {

// A bare JSON member, spliced into the settings objects below, so it carries no braces or commas
// of its own. The far-off date keeps those mutes in force whenever the tests run. It has to stay
// above kViewsReady: objects at namespace scope are initialised in the order they are defined, and
// that payload is built from it.
const QByteArray kForever = R"("muted_until":"9999-12-31T00:00:00Z")";

// Server 10: text 101 open; 102 at level "nothing" with mentions; 104 muted; 105 muted with
// mentions; voice 103 with accounts 2 and 4; roles of several colours. Server 20 muted at level
// "mentions". Conversation 300 unread, 301 a request; a call of account 6 in 300.
const QByteArray kViewsReady = readyJson(
    {guildJson("10",
               {channelJson("100", "category", 0), channelJson("101", "text", 1, "500", "400"),
                channelJson("102", "text", 2, "700", "600", 2), channelJson("103", "voice", 3),
                channelJson("104", "text", 4, "800", "700"),
                channelJson("105", "text", 5, "800", "700", 3), channelJson("106", "voice", 6)},
               R"("roles":[{"id":"r1","name":"a","position":1,"color":1,"permissions":[]},)"
               R"({"id":"r2","name":"b","position":3,"color":2,"permissions":[]},)"
               R"({"id":"r3","name":"c","position":3,"color":3,"permissions":[]},)"
               R"({"id":"r4","name":"d","position":5,"permissions":[]}],)"
               R"("voice_states":[{"guild_id":"10","account_id":"2","channel_id":"103"},)"
               R"({"guild_id":"10","account_id":"4","channel_id":"103"}])"),
     kGuilds[1]},
    R"("notifications":[{"target_id":"20","level":"mentions",)" + kForever + R"(},)"
    R"({"target_id":"102","level":"nothing"},{"target_id":"104","level":"all",)" + kForever + R"(},)"
    R"({"target_id":"105","level":"inherit",)" + kForever + R"(}],)"
    R"("presences":[{"account_id":"2","status":"online","mobile":true},{"account_id":"3","status":"idle"}],)"
    R"("calls":[{"guild_id":"0","account_id":"6","channel_id":"300"}],)"
    R"("relationships":[{"account_id":"2","username":"two","display_name":"Two","kind":"friend"},)"
    R"({"account_id":"5","username":"five","display_name":"Five","kind":"incoming"}],)"
    R"("private_channels":[)"
    + conversationJson("300", "900", kMe + "," + memberJson("2", "Two"), R"("last_read_id":"850")") + ","
    + conversationJson("301", "800", kMe + "," + memberJson("3", "Three"),
                       R"("last_read_id":"800","state":"request")")
    + "]");

// An id the store does not know yields a default Channel instead of an error. A mistyped id in a
// row that expects "no" or "0" could therefore pass without testing anything, so ids given here
// must exist in the payload.
Channel held(const Workspace &s, const QString &id)
{
    return s.channelById(id).value_or(Channel{});
}

// Holds the payload above plus the loaded members of server 10. Server 20 stays without loaded
// members, which the rows about missing colours and roles depend on.
class WorkspaceViews : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // Registered before ready() so that the answer is waiting when the store asks for the
        // members. Accounts 7 and 9 occur only in this list. The role lists are chosen for the
        // colour rows: 2 holds the uncoloured r4, then r2 and r3 of equal position 3, and gives
        // colour 2; 9 holds r2 at position 3 and r1 at position 1, and gives colour 1.
        backend.once("GET", "/api/v1/guilds/10/members",
                     FakeReply::json(200, "[" + memberJson("1", "Me", R"(["r1"])") + ","
                                              + memberJson("2", "Two", R"(["r4","r2","r3"])") + ","
                                              + memberJson("7", "Seven", R"(["r4"])") + ","
                                              + memberJson("9", "Nine", R"(["r2","r1"])") + "]"));
        ready(kViewsReady);
    }

};

// Each lookup of the store, with what it gives here.
struct ViewCase
{
    const char *name;
    // Both arguments are mutable, so a row can prepare the services or the store first and then
    // read. The answer is flattened to text, which lets lookups of different types share one
    // table.
    std::function<QString(ServiceLog &, Workspace &)> probe;
    // Compared literally, so separators count: "r1|" means my role r1 on server 10 and none on
    // server 20.
    QString expected;
};

// Results can be put side by side: "yesno" says that the first answer was true and the second
// false.
QString flag(bool on)
{
    return on ? "yes" : "no";
}

// Writes account@server per entry in the order of the list, with an "m" behind a self-muted one:
// account 2 on server 10 gives "2@10", or "2@10m" when muted. Order and duplicates thus show up in
// the comparison, and an empty list gives an empty string.
QString states(const QList<VoiceState> &list)
{
    QStringList out;
    for (const VoiceState &v : list)
        out << v.accountId + "@" + v.guildId + (v.selfMute ? "m" : "");
    return out.join(' ');
}

// A setting is looked up on the channel first and then on its server. Channel 201 has none, so it
// takes "mentions" and the mute from server 20; 105 says "inherit" while server 10 has no setting,
// so it ends at "all".
const ViewCase kViews[] = {
    // Names.
    {"name_mine", [](auto &, Workspace &s) { return s.people().nameOf("1"); }, "Me"},
    {"name_relationship", [](auto &, Workspace &s) { return s.people().nameOf("5"); }, "Five"},
    {"name_conversation_member", [](auto &, Workspace &s) { return s.people().nameOf("3"); }, "Three"},
    {"name_loaded_member", [](auto &, Workspace &s) { return s.people().nameOf("7"); }, "Seven"},
    {"name_unknown", [](auto &, Workspace &s) { return s.people().nameOf("99"); }, "…"},
    {"name_partner_needs_feature",
     [](ServiceLog &log, Workspace &s) {
         // The name is there, but the payload lists no "partners" feature, so the lookup falls
         // through to the placeholder. PartnerNamesCountWithTheFeature is the counterpart.
         log.partnerNames.insert("8", "Partner");
         return s.people().nameOf("8");
     },
     "…"},
    {"name_team",
     [](ServiceLog &log, Workspace &s) {
         // Account 8 appears nowhere in the payload, so the name can only come from the team
         // names, which unlike partner names need no feature.
         log.teamNames.insert("8", "Teammate");
         return s.people().nameOf("8");
     },
     "Teammate"},
    // Statuses.
    {"status_mobile", [](auto &, Workspace &s) { return wireName(s.people().statusOf("2")); }, "mobile"},
    {"status_idle", [](auto &, Workspace &s) { return wireName(s.people().statusOf("3")); }, "idle"},
    {"status_unknown", [](auto &, Workspace &s) { return wireName(s.people().statusOf("99")); }, "offline"},
    // Role colours: the highest role (smallest position) wins, the first of equal positions,
    // uncoloured skipped.
    {"color_highest_role",
     [](auto &, Workspace &s) { return QString::number(s.servers().roleColor("10", u"9"_s).value_or(-1)); }, "1"},
    {"color_first_of_equal_positions",
     [](auto &, Workspace &s) { return QString::number(s.servers().roleColor("10", u"2"_s).value_or(-1)); }, "2"},
    {"color_single_role",
     [](auto &, Workspace &s) { return QString::number(s.servers().roleColor("10", u"1"_s).value_or(-1)); }, "1"},
    {"color_only_uncoloured_roles",
     [](auto &, Workspace &s) { return QString::number(s.servers().roleColor("10", u"7"_s).value_or(-1)); }, "-1"},
    {"color_member_not_loaded",
     [](auto &, Workspace &s) { return QString::number(s.servers().roleColor("20", u"1"_s).value_or(-1)); }, "-1"},
    {"my_roles", [](auto &, Workspace &s) { return s.servers().myRoles("10").join(',') + "|" + s.servers().myRoles("20").join(','); },
     "r1|"},
    // Levels and mutes.
    {"level_inherits_the_server", [](auto &, Workspace &s) { return wireName(s.servers().levelOf("201")); }, "mentions"},
    {"level_without_settings", [](auto &, Workspace &s) { return wireName(s.servers().levelOf("101")); }, "all"},
    {"level_own", [](auto &, Workspace &s) { return wireName(s.servers().levelOf("102")); }, "nothing"},
    {"level_inherit_own_setting", [](auto &, Workspace &s) { return wireName(s.servers().levelOf("105")); }, "all"},
    {"level_conversation", [](auto &, Workspace &s) { return wireName(s.servers().levelOf("300")); }, "all"},
    {"muted_through_server", [](auto &, Workspace &s) { return flag(s.servers().muted("201")); }, "yes"},
    {"muted_own", [](auto &, Workspace &s) { return flag(s.servers().muted("104")); }, "yes"},
    {"muted_none", [](auto &, Workspace &s) { return flag(s.servers().muted("101")); }, "no"},
    // Counts and unread.
    {"mentions_hidden_at_nothing",
     [](auto &, Workspace &s) { return QString::number(s.servers().mentionsShown(held(s, "102"))); }, "0"},
    {"mentions_shown",
     [](auto &, Workspace &s) { return QString::number(s.servers().mentionsShown(held(s, "105"))); }, "3"},
    {"unread_muted_channel",
     [](auto &, Workspace &s) { return flag(s.servers().showsUnread(held(s, "104"))); }, "no"},
    {"unread_at_nothing",
     [](auto &, Workspace &s) { return flag(s.servers().showsUnread(held(s, "102"))); }, "no"},
    {"unread_read_channel",
     [](auto &, Workspace &s) { return flag(s.servers().showsUnread(held(s, "101"))); }, "no"},
    {"unread_conversation",
     [](auto &, Workspace &s) { return flag(s.servers().showsUnread(held(s, "300"))); }, "yes"},
    {"home_unread", [](auto &, Workspace &s) { return flag(s.conversations().homeUnread()); }, "yes"},
    {"incoming", [](auto &, Workspace &s) { return QString::number(s.people().incoming()); }, "1"},
    {"requests",
     [](auto &, Workspace &s) {
         QStringList ids;
         for (const Conversation &c : s.conversations().requests())
             ids << c.channel.id;
         return ids.join(',');
     },
     "301"},
    // Hiding muted channels: only an own mute of a text channel without shown mentions that is
    // not open hides it.
    {"hidden_own_mute",
     [](auto &, Workspace &s) {
         // The choice is made per server and is off until set; the next row asks about the same
         // channel without it and gets "no".
         s.servers().setHidesMuted("10", true);
         return flag(s.servers().hiddenAsMuted("10", held(s, "104")));
     },
     "yes"},
    {"hidden_not_without_the_choice",
     [](auto &, Workspace &s) { return flag(s.servers().hiddenAsMuted("10", held(s, "104"))); },
     "no"},
    {"hidden_not_with_mentions",
     [](auto &, Workspace &s) {
         // 105 is muted like 104, but its level resolves to "all", so its 3 mentions are shown and
         // keep it in the list.
         s.servers().setHidesMuted("10", true);
         return flag(s.servers().hiddenAsMuted("10", held(s, "105")));
     },
     "no"},
    {"hidden_not_through_server_mute",
     [](auto &, Workspace &s) {
         // 201 is muted only through server 20. Hiding looks at the channel's own mute, so the
         // choice has no effect on it.
         s.servers().setHidesMuted("20", true);
         return flag(s.servers().hiddenAsMuted("20", held(s, "201")));
     },
     "no"},
    {"hidden_not_when_revealed",
     [](auto &, Workspace &s) {
         s.servers().setHidesMuted("10", true);
         // The reveal leaves the choice switched on and only suspends its effect, so 104 shows
         // again.
         s.servers().reveal("10");
         return flag(s.servers().hiddenAsMuted("10", held(s, "104")));
     },
     "no"},
    {"hiding_again_ends_the_reveal",
     [](auto &, Workspace &s) {
         // The reverse order of the row above: making the choice after a reveal clears the reveal,
         // so 104 is hidden and server 10 is no longer among the revealed.
         s.servers().reveal("10");
         s.servers().setHidesMuted("10", true);
         return flag(s.servers().hiddenAsMuted("10", held(s, "104"))) + flag(s.servers().revealed().contains("10"));
     },
     "yesno"},
    // Voice.
    {"voice_from_server_states", [](auto &, Workspace &s) { return states(s.calls().voiceIn("103")); },
     "2@10 4@10"},
    {"voice_from_calls", [](auto &, Workspace &s) { return states(s.calls().voiceIn("300")); }, "6@0"},
    {"voice_follows_the_media_room",
     [](ServiceLog &log, Workspace &s) {
         // A known media room replaces the server's voice states. Account 4 is in the states but
         // not in the room and drops out, the doubled 2 is listed once, and my own account 1 is
         // added though the room does not name it. Channel 106 has neither room nor states and
         // stays empty.
         log.rooms.insert("103", {"2", "5", "2"});
         return states(s.calls().voiceIn("103")) + "|" + states(s.calls().voiceIn("106"));
     },
     "2@10 1@10 5@10|"},
    {"voice_media_room_of_a_call",
     [](ServiceLog &log, Workspace &s) {
         // A room that is present but empty still counts as known: account 6 of the call
         // disappears and only my own account remains, with server "0" as for calls in
         // conversations.
         log.rooms.insert("300", {});
         return states(s.calls().voiceIn("300"));
     },
     "1@0"},
    {"voice_channel_of",
     [](auto &, Workspace &s) {
         // Account 4 is found through the voice states and 6 through the calls. The last fallback
         // has an id of its own, so that "not in voice" cannot be mistaken for a channel with an
         // empty id.
         return s.calls().voiceChannelOf("4").value_or(Channel{}).id + "," + s.calls().voiceChannelOf("6").value_or(Channel{}).id
                + "," + s.calls().voiceChannelOf("3").value_or(Channel{.id = "none"}).id;
     },
     "103,300,none"},
    // Channels by id.
    {"channel_by_id_order",
     [](auto &, Workspace &s) {
         // A conversation is named after its other member, hence "Two" for 300, and 202 is found
         // although its server 20 is not the open one.
         return s.channelById("300").value_or(Channel{}).name + "," + s.channelById("202").value_or(Channel{}).name
                + "," + QString::number(s.channelById("999").has_value());
     },
     "Two,c202,0"},
    {"isolated_team_room",
     [](ServiceLog &log, Workspace &s) {
         // The two searches differ only in `isolated`, so that flag alone decides whether a room
         // becomes a channel.
         log.roomSearches.insert("77", {.gameId = "g1", .size = 4, .isolated = true});
         log.roomSearches.insert("78", {.gameId = "g1", .size = 4, .isolated = false});
         // Has to be read before the team name is planted below. It gives the empty text before
         // the bar, and the second lookup then shows that the name is taken afresh at each call.
         const QString unnamed = s.channelById("77")->name;
         log.gameTeamNames.insert("g1", "Team · g1");
         const Channel room = *s.channelById("77");
         return unnamed + "|" + room.name + " " + QString::number(room.voiceLimit)
                + (room.kind == ChannelKind::Voice ? " voice " : " ")
                + QString::number(s.channelById("78").has_value());
     },
     "|Team · g1 4 voice 0"},
    // What the chat needs.
    {"authors_here",
     [](auto &, Workspace &s) {
         // The authors are the loaded members of the open server 10. Account 4 sits in voice there
         // but is missing from the member list, so it is not among them.
         QStringList ids;
         for (const Member &m : s.place().authorsHere())
             ids << m.accountId.text();
         return ids.join(',');
     },
     "1,2,7,9"},
    {"calls_me_through_my_role",
     [](auto &, Workspace &s) {
         Message byRole{.channelId = "101", .authorId = QStringLiteral("2")};
         byRole.editExtras().mentionRoles = {"r1"};
         // A copy that differs only in its channel: r1 is my role on server 10 but not on server
         // 20, so the same mention calls me in 101 and not in 201.
         Message other = byRole;
         other.channelId = "201";
         return flag(s.messages().callsMe(byRole)) + flag(s.messages().callsMe(other));
     },
     "yesno"},
    {"expressions_of_unloaded",
     [](auto &, Workspace &s) { return QString::number(s.servers().expressionsOf("20").emojis.size()); }, "0"},
};

class WorkspaceViewRules : public WorkspaceViews, public testing::WithParamInterface<ViewCase>
{
};

TEST_P(WorkspaceViewRules, Hold)
{
    EXPECT_EQ(GetParam().probe(services, *store), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceViewRules, testing::ValuesIn(kViews),
                         CaseName());

TEST_F(WorkspaceViews, PartnerNamesCountWithTheFeature)
{
    services.partnerNames.insert("8", "Partner");
    // Sends a second payload after the one from SetUp, this time with the feature, and the planted
    // name now counts.
    ready(readyJson(kGuilds, R"("features":["partners"])"));
    EXPECT_EQ(store->people().nameOf("8"), "Partner");
}

TEST_F(WorkspaceViews, CurrentPlace)
{
    // Nothing is opened by the test itself: the payload alone leads to server 10 and its text
    // channel 101. With a server channel open, there is no current conversation.
    EXPECT_EQ(store->place().guild()->guild.id, "10");
    EXPECT_EQ(store->place().channel()->id, "101");
    EXPECT_EQ(store->place().conversation(), nullptr);
}

TEST_F(WorkspaceViews, RevealAndFoldToggleAndNotifyOnce)
{
    // Two folds and one reveal must add exactly 3 notifications; unfolding counts like folding.
    int before = changes;
    store->servers().fold("100");
    EXPECT_TRUE(store->servers().folded().contains("100"));
    store->servers().fold("100");
    EXPECT_FALSE(store->servers().folded().contains("100"));
    store->servers().reveal("10");
    EXPECT_TRUE(store->servers().revealed().contains("10"));
    EXPECT_EQ(changes, before + 3);
    before = changes;
    // The spy and the new baseline start only here, so the steps above are not counted. The choice
    // to hide is reported through preferencesChanged and must leave the ordinary change count
    // alone.
    QSignalSpy settings(store.get(), &Workspace::preferencesChanged);
    store->servers().setHidesMuted("10", true);   // announced as a change of the preferences
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(store->servers().hidesMuted("10"));
    EXPECT_FALSE(store->servers().hidesMuted("20"));
}

TEST_F(WorkspaceViews, TypingEntriesExpireWithoutNotifying)
{
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"2"})");
    ASSERT_EQ(store->messages().typingIn("101"), QStringList{"2"});
    // Taken after the typing event, so the notification that the event itself may cause is left
    // out of the count.
    const int before = changes;
    // The entry is gone as soon as a read finds it too old. The wait keeps asking typingIn, so it
    // needs no signal to see the list become empty.
    ASSERT_TRUE(waitUntil([&] { return store->messages().typingIn("101").isEmpty(); }));
    EXPECT_LE(changes, before + 1);   // at most the store's own timer
    EXPECT_TRUE(store->messages().typingIn("999").isEmpty());
}

} // namespace

} // namespace tarvolin
