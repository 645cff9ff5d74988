/*
 * Checks the models that describe a server and its administration by reading them from literal
 * JSON: the server view with its channels and roles, invites, bans, the audit log and notification
 * settings. The view gets the most attention, because it also answers questions about rank and
 * visibility; those tests share one small server with an owner and three roles, built once and
 * never changed. The other tables each feed JSON to a reader, and the last one lists input that
 * must be refused along with the path of the offending value. In ranks a smaller number stands
 * higher, which the comparisons in the tables depend on.
 */
#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/channel.h"
#include "api/models/guild_view.h"
#include "api/models/invite.h"
#include "api/models/invite_preview.h"
#include "api/models/model_reading.h"
#include "api/models/notify_setting.h"
#include "bad_json.h"
#include "state/store/place.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

using namespace Qt::StringLiterals;

namespace {

// Turns plain literals into a QStringList so that the tables stay short. The text is taken as
// Latin-1, which suits the ASCII ids used here.
QStringList idList(std::initializer_list<const char *> ids)
{
    QStringList list;
    for (const char *id : ids)
        list.append(QString::fromLatin1(id));
    return list;
}

// Collects the ids in the order the view holds them, so one comparison checks both which channels
// are there and how they are sorted.
QStringList channelIds(const GuildView &view)
{
    QStringList ids;
    for (const Channel &channel : view.channels)
        ids.append(channel.id);
    return ids;
}

// The same for the roles, whose order other tests also use when they pick a role by index.
QStringList roleIds(const GuildView &view)
{
    QStringList ids;
    for (const Role &role : view.roles)
        ids.append(role.id);
    return ids;
}

TEST(GuildView, ReadsAndSortsByPosition)
{
    // Channels and roles arrive out of order and must end up sorted by rising position, whatever
    // their kind. The positions of plus and minus 9000000000000000000 each fit in 64 bits, but
    // their difference does not, so a sort that subtracted positions would overflow and could
    // misplace them.
    const GuildView view = GuildView::fromJson(JsonValue::parse(R"({
        "guild":{"id":"5","name":"Club","owner_id":"1","about":"hi","official":true,
                 "icon_url":"i.png","cover_url":"c.png","cover_scene":"tea"},
        "channels":[{"id":"c3","name":"three","kind":"text","position":3},
                    {"id":"c1","name":"one","kind":"voice","position":1},
                    {"id":"cbig","name":"big","kind":"text","position":9000000000000000000},
                    {"id":"cneg","name":"neg","kind":"category","position":-9000000000000000000},
                    {"id":"c2","name":"two","kind":"category","position":2}],
        "roles":[{"id":"r3","name":"c","position":3,"permissions":[]},
                 {"id":"r1","name":"a","position":1,"permissions":["pin","invite"],"color":16711680},
                 {"id":"r2","name":"b","position":2,"permissions":["pin"],"everyone":true}],
        "permissions":["manageServer","pin","pin"],
        "member_count":42,
        "voice_states":[{"guild_id":"5","account_id":"2","channel_id":"c1","self_mute":true}]})"));
    EXPECT_EQ(view.guild.id, u"5");
    EXPECT_EQ(view.guild.name, u"Club");
    EXPECT_EQ(view.guild.ownerId, u"1");
    EXPECT_EQ(view.guild.about, u"hi");
    EXPECT_TRUE(view.guild.official);
    EXPECT_EQ(view.guild.iconUrl, u"i.png");
    EXPECT_EQ(view.guild.coverUrl, u"c.png");
    EXPECT_EQ(view.guild.coverScene, u"tea");
    EXPECT_EQ(channelIds(view), idList({"cneg", "c1", "c2", "c3", "cbig"}));
    EXPECT_EQ(roleIds(view), idList({"r1", "r2", "r3"}));
    // Colours are sent as plain numbers: 16711680 is 0xFF0000.
    EXPECT_EQ(view.roles[0].color, 0xFF0000);
    EXPECT_EQ(view.roles[0].permissions, (QSet<QString>{u"pin"_s, u"invite"_s}));
    EXPECT_TRUE(view.roles[1].everyone);
    // Permissions are held as a set, so "pin" sent twice counts once and the size is 2, not 3.
    EXPECT_EQ(view.permissions.size(), 2);
    EXPECT_TRUE(view.can(Permission::ManageServer));
    EXPECT_TRUE(view.can(Permission::Pin));
    EXPECT_FALSE(view.can(Permission::KickBan));
    EXPECT_EQ(view.memberCount, 42);
    ASSERT_EQ(view.voiceStates.size(), 1);
    EXPECT_EQ(view.voiceStates[0].channelId, u"c1");
    EXPECT_TRUE(view.voiceStates[0].selfMute);
    EXPECT_FALSE(view.voiceStates[0].selfDeaf);
}

TEST(GuildView, ReadsDefaults)
{
    // Channels, roles and voice states may be left out and then read as empty. The guild, the
    // permissions and the member count are given because they are required.
    const GuildView view = GuildView::fromJson(JsonValue::parse(
        R"({"guild":{"id":"5","name":"Club","owner_id":"1"},"permissions":[],"member_count":1})"));
    EXPECT_EQ(view.guild.about, u"");
    EXPECT_FALSE(view.guild.official);
    EXPECT_FALSE(view.guild.iconUrl);
    EXPECT_TRUE(view.channels.isEmpty());
    EXPECT_TRUE(view.roles.isEmpty());
    EXPECT_TRUE(view.permissions.isEmpty());
    EXPECT_TRUE(view.voiceStates.isEmpty());
}

// A channel as JSON and what is derived from it.
struct ChannelCase {
    const char *name;
    const char *json;
    ChannelKind kind;
    // The expected result of place(), the channel's name as shown to people.
    const char *place;
    bool unread;
    std::optional<int> writeCount;   // none: no write list
};

// Text channels and categories get a "#" before the name, voice channels do not. Message ids are
// compared as numbers: "10" is newer than "9", though it would sort before it as text. Without a
// read mark the mark is "0", so any message "5" is unread; a mark beyond the last message is not.
// An absent or null write list means there is none, while [] is a list that names nobody.
const ChannelCase kChannels[] = {
    {"text", R"({"id":"1","name":"general","kind":"text"})", ChannelKind::Text, "#general", false, std::nullopt},
    {"voice", R"({"id":"1","name":"Lobby","kind":"voice"})", ChannelKind::Voice, "Lobby", false, std::nullopt},
    {"category", R"({"id":"1","name":"Info","kind":"category"})", ChannelKind::Category, "#Info", false, std::nullopt},
    {"write_null", R"({"id":"1","name":"a","kind":"text","write":null})", ChannelKind::Text, "#a", false, std::nullopt},
    {"write_empty", R"({"id":"1","name":"a","kind":"text","write":[]})", ChannelKind::Text, "#a", false, 0},
    {"write_two", R"({"id":"1","name":"a","kind":"text","write":["4","5"]})", ChannelKind::Text, "#a", false, 2},
    {"message_unread_without_mark", R"({"id":"1","name":"a","kind":"text","last_message_id":"5"})", ChannelKind::Text, "#a", true, std::nullopt},
    {"newer_message", R"({"id":"1","name":"a","kind":"text","last_message_id":"10","last_read_id":"9"})", ChannelKind::Text, "#a", true, std::nullopt},
    {"all_read", R"({"id":"1","name":"a","kind":"text","last_message_id":"10","last_read_id":"10"})", ChannelKind::Text, "#a", false, std::nullopt},
    {"read_past_message", R"({"id":"1","name":"a","kind":"text","last_message_id":"9","last_read_id":"10"})", ChannelKind::Text, "#a", false, std::nullopt},
    {"ids_null", R"({"id":"1","name":"a","kind":"text","last_message_id":null,"last_read_id":null})", ChannelKind::Text, "#a", false, std::nullopt},
};

class ChannelCases : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelCases, Read)
{
    const ChannelCase &c = GetParam();
    const Channel channel = Channel::fromJson(JsonValue::parse(c.json));
    EXPECT_EQ(channel.kind, c.kind);
    EXPECT_EQ(channel.place(), QString::fromUtf8(c.place));
    EXPECT_EQ(channel.unread(), c.unread);
    // The fallback has one entry, and no row expects a count of 1. A missing list therefore fails
    // the check instead of passing for an empty one.
    if (c.writeCount)
        EXPECT_EQ(channel.write.value_or(QStringList{u"missing"_s}).size(), *c.writeCount);
    else
        EXPECT_FALSE(channel.write);
}

INSTANTIATE_TEST_SUITE_P(Servers, ChannelCases, testing::ValuesIn(kChannels), CaseName());

TEST(Channel, ReadsEveryFieldAndDefaults)
{
    // Each value differs from its default, so a key that was skipped would show up here.
    const Channel full = Channel::fromJson(JsonValue::parse(R"({"id":"3","name":"n","topic":"t",
        "kind":"voice","parent_id":"2","position":4,"voice_limit":5,"slow_seconds":6,"private":true,
        "can_write":false,"see":["8"],"write":["9"],"last_message_id":"20","last_read_id":"19",
        "mention_count":2})"));
    EXPECT_EQ(full.topic, u"t");
    EXPECT_EQ(full.parentId, u"2");
    EXPECT_EQ(full.position, 4);
    EXPECT_EQ(full.voiceLimit, 5);
    EXPECT_EQ(full.slowSeconds, 6);
    EXPECT_TRUE(full.isPrivate);
    EXPECT_FALSE(full.canWrite);
    EXPECT_EQ(full.see, idList({"8"}));
    EXPECT_EQ(full.write, idList({"9"}));
    EXPECT_EQ(full.lastMessageId, u"20");
    EXPECT_EQ(full.lastReadId, u"19");
    EXPECT_EQ(full.mentionCount, 2);

    // The defaults let everyone write in a public channel and put it at position 0. Both message
    // ids are "0", so it starts out read.
    const Channel bare = Channel::fromJson(JsonValue::parse(R"({"id":"3","name":"n","kind":"text"})"));
    EXPECT_EQ(bare.topic, u"");
    EXPECT_FALSE(bare.parentId);
    EXPECT_EQ(bare.position, 0);
    EXPECT_EQ(bare.voiceLimit, 0);
    EXPECT_EQ(bare.slowSeconds, 0);
    EXPECT_FALSE(bare.isPrivate);
    EXPECT_TRUE(bare.canWrite);
    EXPECT_TRUE(bare.see.isEmpty());
    EXPECT_EQ(bare.lastMessageId, u"0");
    EXPECT_EQ(bare.lastReadId, u"0");
    EXPECT_EQ(bare.mentionCount, 0);
}

TEST(Channel, BuildsATeamRoom)
{
    // A channel built in code rather than read must get the same defaults from its field
    // initialisers. Designated initialisers have to follow the order in which the fields are
    // declared.
    const Channel room{.id = u"77"_s, .name = u"Team"_s, .kind = ChannelKind::Voice, .voiceLimit = 5};
    EXPECT_EQ(room.place(), u"Team");
    EXPECT_EQ(room.lastMessageId, u"0");
    EXPECT_TRUE(room.canWrite);
    EXPECT_FALSE(room.unread());
}

// Owner "1"; the everyone-role "10" at position 9, "mod" role "11" at 2, "helper" role "12" at 5.
const char kRankedServer[] = R"({"guild":{"id":"5","name":"S","owner_id":"1"},"member_count":4,
    "permissions":[],
    "roles":[{"id":"12","name":"helper","position":5,"permissions":[]},
             {"id":"10","name":"everyone","position":9,"permissions":[],"everyone":true},
             {"id":"11","name":"mod","position":2,"permissions":[]}]})";

// Parses the server on first use and then hands the same constant object to each test, so no test
// can alter it for another. The returned reference stays valid until the program ends.
const GuildView &rankedServer()
{
    static const GuildView view = GuildView::fromJson(JsonValue::parse(kRankedServer));
    return view;
}

// Just the account id and the roles matter to the checks on rank and visibility; the names are
// filler. The list is taken by value and moved in, which spares a second copy.
Member member(const char *accountId, QStringList roles)
{
    return Member{.accountId = QString::fromLatin1(accountId), .username = u"u"_s,
                  .displayName = u"U"_s, .roleIds = std::move(roles)};
}

// An account with its role ids and the rank it should get on the shared server.
struct RankCase {
    const char *name;
    const char *account;
    QStringList roles;
    // The smaller the number, the higher the rank.
    qint64 rank;
};

// The owner ranks -1, above any role position used here, whatever roles they hold. Others take the
// smallest position among their roles: "helper" at 5 with "mod" at 2 gives 2. With no roles, or
// with just an id the server does not know, the rank is that of the everyone role, 9.
const RankCase kRanks[] = {
    {"owner", "1", {}, -1},
    {"owner_with_roles", "1", idList({"11"}), -1},
    {"no_roles_takes_everyone", "2", {}, 9},
    {"mod", "2", idList({"11"}), 2},
    {"best_of_two", "2", idList({"12", "11"}), 2},
    {"helper", "2", idList({"12"}), 5},
    {"unknown_role", "2", idList({"99"}), 9},
};

class Ranks : public testing::TestWithParam<RankCase> {};

TEST_P(Ranks, AreTheBestPosition)
{
    const RankCase &c = GetParam();
    EXPECT_EQ(rankedServer().rank(QString::fromLatin1(c.account), c.roles), c.rank);
}

INSTANTIATE_TEST_SUITE_P(Servers, Ranks, testing::ValuesIn(kRanks), CaseName());

TEST(GuildView, RankWithoutAnEveryoneRoleIsTheLowest)
{
    // With no everyone role to fall back on, a member without roles gets the constant kLowestRank,
    // a large number, instead of an error. Holding a known role still gives that role's position.
    const GuildView view = GuildView::fromJson(JsonValue::parse(R"({"guild":{"id":"5","name":"S",
        "owner_id":"1"},"member_count":1,"permissions":[],
        "roles":[{"id":"11","name":"mod","position":2,"permissions":[]}]})"));
    EXPECT_EQ(view.rank(u"2"_s, {}), GuildView::kLowestRank);
    EXPECT_EQ(view.rank(u"2"_s, idList({"11"})), 2);
    // Pins the value itself, so that changing the constant is a deliberate act.
    EXPECT_EQ(GuildView::kLowestRank, 1073741824);
}

// Two accounts with their roles, and whether the first stands above the second.
struct OutrankCase {
    const char *name;
    const char *actor;
    QStringList actorRoles;
    const char *member;
    QStringList memberRoles;
    bool outranks;
};

// The actor's rank must be strictly smaller. Two members whose best role is "mod" compare 2 with
// 2, so neither is above the other, even if one also holds "helper". The same rule stops people
// from outranking themselves, the owner included. A helper at 5 is above a plain member at 9, and
// nobody here gets below the owner's -1.
const OutrankCase kOutranks[] = {
    {"nobody_over_owner", "2", idList({"11"}), "1", {}, false},
    {"owner_not_over_self", "1", {}, "1", {}, false},
    {"mod_not_over_self", "2", idList({"11"}), "2", idList({"11"}), false},
    {"owner_over_anyone", "1", {}, "3", idList({"11"}), true},
    {"mod_over_helper", "2", idList({"11"}), "3", idList({"12"}), true},
    {"helper_not_over_mod", "3", idList({"12"}), "2", idList({"11"}), false},
    {"same_best_position", "2", idList({"11"}), "3", idList({"11", "12"}), false},
    {"helper_over_plain_member", "3", idList({"12"}), "4", {}, true},
    {"plain_not_over_plain", "3", {}, "4", {}, false},
};

class Outranks : public testing::TestWithParam<OutrankCase> {};

TEST_P(Outranks, FollowOwnershipAndRank)
{
    const OutrankCase &c = GetParam();
    EXPECT_EQ(rankedServer().outranks(QString::fromLatin1(c.actor), c.actorRoles,
                                      member(c.member, c.memberRoles)),
              c.outranks);
}

INSTANTIATE_TEST_SUITE_P(Servers, Outranks, testing::ValuesIn(kOutranks), CaseName());

// As above, but the target is a role and not a person.
struct OutrankRoleCase {
    const char *name;
    const char *actor;
    QStringList actorRoles;
    int role;   // index into the sorted roles: 0 mod (2), 1 helper (5), 2 everyone (9)
    bool outranks;
};

// The actor's rank is compared strictly with the role's position, so a mod at 2 is above "helper"
// at 5 but not above "mod" itself. A plain member has rank 9 through the everyone role and so is
// not above that role, while the owner's -1 is above the top role at 2.
const OutrankRoleCase kOutrankRoles[] = {
    {"owner_over_top_role", "1", {}, 0, true},
    {"not_over_own_rank", "2", idList({"11"}), 0, false},
    {"mod_over_helper_role", "2", idList({"11"}), 1, true},
    {"helper_not_over_mod_role", "3", idList({"12"}), 0, false},
    {"plain_not_over_everyone", "3", {}, 2, false},
    {"helper_over_everyone", "3", idList({"12"}), 2, true},
};

class OutranksRole : public testing::TestWithParam<OutrankRoleCase> {};

TEST_P(OutranksRole, ComparesWithThePosition)
{
    const OutrankRoleCase &c = GetParam();
    const GuildView &view = rankedServer();
    // The index refers to the order after sorting, not to the order in the JSON, where "helper"
    // comes first. If the view stopped sorting its roles, these rows would test the wrong ones.
    EXPECT_EQ(view.outranksRole(QString::fromLatin1(c.actor), c.actorRoles, view.roles[c.role]),
              c.outranks);
}

INSTANTIATE_TEST_SUITE_P(Servers, OutranksRole, testing::ValuesIn(kOutrankRoles), CaseName());

// A channel's privacy and its list of roles, a member, and whether that member sees the channel.
struct SeesCase {
    const char *name;
    bool isPrivate;
    // Role ids, not account ids; the rows use it with private channels.
    QStringList see;
    const char *member;
    QStringList memberRoles;
    bool sees;
};

// A public channel is seen without any list. In a private one a single shared role is enough, so
// holding "12" and "11" opens a channel listed for "11". The everyone role "10" counts for a
// member who has no roles listed. An empty list shuts out even a mod, but the owner still gets in.
const SeesCase kSees[] = {
    {"public", false, {}, "3", {}, true},
    {"private_to_everyone_role", true, idList({"10"}), "3", {}, true},
    {"private_empty_list_plain", true, {}, "3", idList({"11"}), false},
    {"private_empty_list_owner", true, {}, "1", {}, true},
    {"private_to_mod_as_mod", true, idList({"11"}), "3", idList({"12", "11"}), true},
    {"private_to_mod_as_helper", true, idList({"11"}), "3", idList({"12"}), false},
    {"private_unknown_role", true, idList({"99"}), "3", {}, false},
};

class Sees : public testing::TestWithParam<SeesCase> {};

TEST_P(Sees, FollowsPrivacyAndRoles)
{
    const SeesCase &c = GetParam();
    // The kind is left at its default, since the rows differ in privacy and roles alone.
    const Channel channel{.id = u"7"_s, .name = u"c"_s, .isPrivate = c.isPrivate, .see = c.see};
    EXPECT_EQ(rankedServer().sees(member(c.member, c.memberRoles), channel), c.sees);
}

INSTANTIATE_TEST_SUITE_P(Servers, Sees, testing::ValuesIn(kSees), CaseName());

TEST(GuildView, IsOwner)
{
    EXPECT_TRUE(rankedServer().isOwner(u"1"_s));
    // "11" begins with the owner's id "1" and is also a role id here, so this shows that whole ids
    // are compared.
    EXPECT_FALSE(rankedServer().isOwner(u"11"_s));
}

TEST(Invite, ReadsAndDefaults)
{
    // Each optional key is present here; the second invite below leaves them out.
    const Invite full = Invite::fromJson(JsonValue::parse(R"({"code":"abc","inviter_id":"2",
        "max_uses":10,"uses":3,"expires_at":"2026-01-01T00:00:00Z","channel_id":"4"})"));
    EXPECT_EQ(full.code, u"abc");
    EXPECT_EQ(full.inviterId, u"2");
    EXPECT_EQ(full.maxUses, 10);
    EXPECT_EQ(full.uses, 3);
    ASSERT_TRUE(full.expiresAt);
    EXPECT_EQ(model::isoTime(*full.expiresAt), u"2026-01-01T00:00:00.000Z");

    // A null channel is accepted just like a missing one. The limits default to 0, and the expiry
    // stays absent instead of turning into some date.
    const Invite bare = Invite::fromJson(
        JsonValue::parse(R"({"code":"abc","inviter_id":"2","channel_id":null})"));
    EXPECT_EQ(bare.maxUses, 0);
    EXPECT_EQ(bare.uses, 0);
    EXPECT_FALSE(bare.expiresAt);
}

TEST(InvitePreview, ReadsWithItsCode)
{
    // The code is not in the JSON, so the caller passes in the one it asked about and the preview
    // stores it beside what was read.
    const InvitePreview full = InvitePreview::fromJson(u"xyz"_s, JsonValue::parse(R"({
        "guild_id":"5","guild_name":"Club","guild_about":"a","guild_icon_url":"i",
        "guild_cover_url":"c","guild_cover_scene":"tea","member_count":30,"online_count":4,
        "voice_count":2,"online_avatar_urls":["a1","a2"],"channel_id":"9","channel_name":"Lobby",
        "channel_count":3,"channel_avatar_urls":["b1"]})"));
    EXPECT_EQ(full.code, u"xyz");
    EXPECT_EQ(full.guildId, u"5");
    EXPECT_EQ(full.guildName, u"Club");
    EXPECT_EQ(full.guildAbout, u"a");
    EXPECT_EQ(full.guildIconUrl, u"i");
    EXPECT_EQ(full.guildCoverUrl, u"c");
    EXPECT_EQ(full.guildCoverScene, u"tea");
    EXPECT_EQ(full.memberCount, 30);
    EXPECT_EQ(full.onlineCount, 4);
    EXPECT_EQ(full.voiceCount, 2);
    EXPECT_EQ(full.onlineAvatarUrls, idList({"a1", "a2"}));
    EXPECT_EQ(full.channelId, u"9");
    EXPECT_EQ(full.channelName, u"Lobby");
    EXPECT_EQ(full.channelCount, 3);
    EXPECT_EQ(full.channelAvatarUrls, idList({"b1"}));

    // The counts for the whole server fall back to 0, but channelCount stays absent, which keeps
    // "no channel in this invite" apart from "a channel with nobody in it".
    const InvitePreview bare = InvitePreview::fromJson(
        u"xyz"_s, JsonValue::parse(R"({"guild_id":"5","guild_name":"Club","member_count":30})"));
    EXPECT_EQ(bare.guildAbout, u"");
    EXPECT_EQ(bare.onlineCount, 0);
    EXPECT_EQ(bare.voiceCount, 0);
    EXPECT_TRUE(bare.onlineAvatarUrls.isEmpty());
    EXPECT_FALSE(bare.channelId);
    EXPECT_FALSE(bare.channelCount);
    EXPECT_TRUE(bare.channelAvatarUrls.isEmpty());
}

TEST(Ban, ReadsTheMemberFromTheSameObject)
{
    // The banned person's fields lie beside the reason and the time in one flat object, so the
    // same JSON value is also read as a member. A ban without a reason gives an empty text, not an
    // absent one.
    const Ban ban = Ban::fromJson(JsonValue::parse(R"({"account_id":"4","username":"bob",
        "display_name":"Bob","reason":"spam","created_at":"2026-02-03T04:05:06Z"})"));
    EXPECT_EQ(ban.member.accountId, u"4");
    EXPECT_EQ(ban.member.displayName, u"Bob");
    EXPECT_EQ(ban.reason, u"spam");
    EXPECT_EQ(model::isoTime(ban.createdAt), u"2026-02-03T04:05:06.000Z");
    const Ban bare = Ban::fromJson(JsonValue::parse(
        R"({"account_id":"4","username":"bob","display_name":"Bob","created_at":"2026-02-03T04:05:06Z"})"));
    EXPECT_EQ(bare.reason, u"");
}

TEST(AuditEntry, ReadsAndDefaults)
{
    // The action and the time are the required parts. Actor, target and reason fall back to empty
    // text, so they can be shown without a check.
    const AuditEntry full = AuditEntry::fromJson(JsonValue::parse(R"({"action":"role.update",
        "actor_name":"Ann","target":"mods","reason":"tidy","created_at":"2026-02-03T04:05:06Z"})"));
    EXPECT_EQ(full.action, u"role.update");
    EXPECT_EQ(full.actorName, u"Ann");
    EXPECT_EQ(full.target, u"mods");
    EXPECT_EQ(full.reason, u"tidy");
    const AuditEntry bare = AuditEntry::fromJson(
        JsonValue::parse(R"({"action":"ban","created_at":"2026-02-03T04:05:06Z"})"));
    EXPECT_EQ(bare.actorName, u"");
    EXPECT_EQ(bare.target, u"");
    EXPECT_EQ(bare.reason, u"");
}

// A notification setting as JSON and whether it is muted at the time the test runs.
struct MuteCase {
    const char *name;
    const char *json;
    bool muted;
};

// A mute lasts until its end time: one that ended in 2001 is over, and one that ends in 9999 is in
// force. An absent or null time means not muted. The level plays no part, as the muted row and the
// others use different ones.
const MuteCase kMutes[] = {
    {"never_muted", R"({"target_id":"1","level":"all"})", false},
    {"muted_until_null", R"({"target_id":"1","level":"all","muted_until":null})", false},
    {"muted_in_the_past", R"({"target_id":"1","level":"mentions","muted_until":"2001-01-01T00:00:00Z"})", false},
    {"muted_forever", R"({"target_id":"1","level":"nothing","muted_until":"9999-12-31T00:00:00Z"})", true},
};

class NotifyMutes : public testing::TestWithParam<MuteCase> {};

TEST_P(NotifyMutes, LieInTheFuture)
{
    // The level is present in each row because a setting without one is refused, as the table of
    // bad input shows.
    const NotifySetting setting = NotifySetting::fromJson(JsonValue::parse(GetParam().json));
    EXPECT_EQ(setting.targetId, u"1");
    EXPECT_EQ(setting.muted(), GetParam().muted);
}

INSTANTIATE_TEST_SUITE_P(Servers, NotifyMutes, testing::ValuesIn(kMutes), CaseName());

// Fixes the invite code so that the preview reader takes a single argument like the other readers
// in the table. The result is dropped, since just the refusal is of interest.
void readPreview(const JsonValue &value)
{
    (void)InvitePreview::fromJson(u"c"_s, value);
}

// Holds the key and its value but no braces. A row therefore adds "{" in front and continues with
// a comma, which keeps a valid guild out of the way of the key under test.
#define GUILD R"("guild":{"id":"5","name":"S","owner_id":"1"})"

// Each row spoils one thing and names the path where reading must stop; list positions count from
// 0, so "permissions[1]" is the 3 after "pin". Whole-number fields refuse any real number, even
// 5.0 or 2.0, unlike the viewer count of a stream, which is cut. An unknown channel kind such as
// "stage" or "Text" is refused, and inside a view it fails the whole view. The hour 24:00 is not a
// valid time, and a colour must be a number, not "#fff".
const RefusedRead kBadServers[] = {
    {"view_missing_guild", readAs<GuildView>, R"({"permissions":[],"member_count":1})", "guild"},
    {"view_guild_text", readAs<GuildView>, R"({"guild":"5","permissions":[],"member_count":1})", "guild"},
    {"view_guild_without_owner", readAs<GuildView>, R"({"guild":{"id":"5","name":"S"},"permissions":[],"member_count":1})", "guild.owner_id"},
    {"view_missing_permissions", readAs<GuildView>, "{" GUILD R"(,"member_count":1})", "permissions"},
    {"view_null_permissions", readAs<GuildView>, "{" GUILD R"(,"permissions":null,"member_count":1})", "permissions"},
    {"view_permission_number", readAs<GuildView>, "{" GUILD R"(,"permissions":["pin",3],"member_count":1})", "permissions[1]"},
    {"view_missing_member_count", readAs<GuildView>, "{" GUILD R"(,"permissions":[]})", "member_count"},
    {"view_real_member_count", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":5.0})", "member_count"},
    {"view_channels_object", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":1,"channels":{}})", "channels"},
    {"view_channel_not_object", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":1,"channels":["1"]})", "channels[0]"},
    {"view_channel_unknown_kind", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":1,"channels":[{"id":"1","name":"a","kind":"text"},{"id":"2","name":"b","kind":"stage"}]})", "channels[1].kind"},
    {"view_role_without_permissions", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":1,"roles":[{"id":"1","name":"a","position":1}]})", "roles[0].permissions"},
    {"view_role_real_position", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":1,"roles":[{"id":"1","name":"a","position":1.5,"permissions":[]}]})", "roles[0].position"},
    {"view_bad_voice_state", readAs<GuildView>, "{" GUILD R"(,"permissions":[],"member_count":1,"voice_states":[{"guild_id":"5"}]})", "voice_states[0].account_id"},
    {"role_missing_position", readAs<Role>, R"({"id":"1","name":"a","permissions":[]})", "position"},
    {"role_color_text", readAs<Role>, R"({"id":"1","name":"a","position":1,"permissions":[],"color":"#fff"})", "color"},
    {"role_permissions_text", readAs<Role>, R"({"id":"1","name":"a","position":1,"permissions":"pin"})", "permissions"},
    {"role_everyone_text", readAs<Role>, R"({"id":"1","name":"a","position":1,"permissions":[],"everyone":"yes"})", "everyone"},
    {"channel_missing_kind", readAs<Channel>, R"({"id":"1","name":"a"})", "kind"},
    {"channel_kind_capitalised", readAs<Channel>, R"({"id":"1","name":"a","kind":"Text"})", "kind"},
    {"channel_kind_number", readAs<Channel>, R"({"id":"1","name":"a","kind":1})", "kind"},
    {"channel_missing_name", readAs<Channel>, R"({"id":"1","kind":"text"})", "name"},
    {"channel_real_position", readAs<Channel>, R"({"id":"1","name":"a","kind":"text","position":2.0})", "position"},
    {"channel_write_text", readAs<Channel>, R"({"id":"1","name":"a","kind":"text","write":"4"})", "write"},
    {"channel_see_number", readAs<Channel>, R"({"id":"1","name":"a","kind":"text","see":[4]})", "see[0]"},
    {"channel_last_message_number", readAs<Channel>, R"({"id":"1","name":"a","kind":"text","last_message_id":5})", "last_message_id"},
    {"channel_private_text", readAs<Channel>, R"({"id":"1","name":"a","kind":"text","private":"no"})", "private"},
    {"invite_missing_code", readAs<Invite>, R"({"inviter_id":"2"})", "code"},
    {"invite_channel_number", readAs<Invite>, R"({"code":"a","inviter_id":"2","channel_id":4})", "channel_id"},
    {"invite_real_max_uses", readAs<Invite>, R"({"code":"a","inviter_id":"2","max_uses":2.0})", "max_uses"},
    {"invite_bad_expiry", readAs<Invite>, R"({"code":"a","inviter_id":"2","expires_at":"never"})", "expires_at"},
    {"preview_missing_member_count", readPreview, R"({"guild_id":"5","guild_name":"S"})", "member_count"},
    {"preview_avatar_number", readPreview, R"({"guild_id":"5","guild_name":"S","member_count":1,"online_avatar_urls":["a",1]})", "online_avatar_urls[1]"},
    {"preview_real_channel_count", readPreview, R"({"guild_id":"5","guild_name":"S","member_count":1,"channel_count":1.5})", "channel_count"},
    {"ban_missing_time", readAs<Ban>, R"({"account_id":"4","username":"b","display_name":"B"})", "created_at"},
    {"ban_missing_member", readAs<Ban>, R"({"created_at":"2026-01-01T00:00:00Z"})", "account_id"},
    {"audit_missing_action", readAs<AuditEntry>, R"({"created_at":"2026-01-01T00:00:00Z"})", "action"},
    {"audit_bad_time", readAs<AuditEntry>, R"({"action":"a","created_at":"2026-01-01T24:00:00Z"})", "created_at"},
    {"notify_missing_level", readAs<NotifySetting>, R"({"target_id":"1"})", "level"},
    {"notify_mute_number", readAs<NotifySetting>, R"({"target_id":"1","level":"all","muted_until":0})", "muted_until"},
};

#undef GUILD

class ServerBadJson : public testing::TestWithParam<RefusedRead> {};

TEST_P(ServerBadJson, IsRefused)
{
    // The row carries the reader, the JSON and the expected path, so the shared helper does all
    // the checking.
    expectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerBadJson, testing::ValuesIn(kBadServers), CaseName());

} // namespace

} // namespace tarvolin
