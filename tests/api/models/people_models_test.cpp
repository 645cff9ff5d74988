/*
 * Feeds literal JSON to the readers of the models about people and checks the outcome: what a full
 * object gives, what absent or null keys default to, and which values are refused and at which
 * path. Most tables follow one pattern: a case struct, a constant array of rows, a parameterised
 * suite and one body that runs for each row, so a new case is usually one more row. Beyond plain
 * reading, the tests pin down derived results, such as the name a conversation shows, online hours
 * shifted to local time, and the saved text of a showcase. Checks that depend on the current time
 * use dates far in the past or future, so they do not hinge on when the tests run.
 */
#include "api/models/conversation.h"
#include "api/models/live_stream.h"
#include "api/models/member.h"
#include "api/models/model_reading.h"
#include "api/models/online_hours.h"
#include "api/models/person_shared.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/models/showcase.h"
#include "api/models/voice_state.h"
#include "api/models/voice_ticket.h"
#include "bad_json.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

using namespace Qt::StringLiterals;

namespace {

TEST(Member, ReadsEveryFieldAndDefaults)
{
    // The timeout lies in the year 9999 because timedOut() depends on the present moment; a nearer
    // date would make this check fail one day.
    const Member full = Member::fromJson(JsonValue::parse(R"({"account_id":"4","username":"bob",
        "display_name":"Bob","avatar_url":"b.png","role_ids":["1","2"],
        "timeout_until":"9999-01-01T00:00:00Z","nick":"Bobby","bio":"hi","own_avatar":true})"));
    EXPECT_EQ(full.accountId, u"4");
    EXPECT_EQ(full.username, u"bob");
    EXPECT_EQ(full.displayName, u"Bob");
    EXPECT_EQ(full.avatarUrl, u"b.png");
    EXPECT_EQ(full.roleIds, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_TRUE(full.timedOut());
    EXPECT_EQ(full.nick, u"Bobby");
    EXPECT_EQ(full.bio, u"hi");
    EXPECT_TRUE(full.ownAvatar);

    // An own_avatar that is text rather than a flag reads as false and the member is still
    // accepted. This is looser than the flags of a voice state or a showcase, where a value of the
    // wrong type is refused.
    const Member bare = Member::fromJson(JsonValue::parse(
        R"({"account_id":"4","username":"bob","display_name":"Bob","own_avatar":"yes"})"));
    EXPECT_FALSE(bare.avatarUrl);
    EXPECT_TRUE(bare.roleIds.isEmpty());
    EXPECT_FALSE(bare.timeoutUntil);
    EXPECT_FALSE(bare.timedOut());
    EXPECT_FALSE(bare.nick);
    EXPECT_FALSE(bare.bio);
    EXPECT_FALSE(bare.ownAvatar);

    // A timeout that has run out no longer counts, even though the field is present. Testing for
    // the presence of timeoutUntil is therefore not the same as calling timedOut().
    const Member past = Member::fromJson(JsonValue::parse(R"({"account_id":"4","username":"bob",
        "display_name":"Bob","timeout_until":"2001-01-01T00:00:00Z"})"));
    EXPECT_FALSE(past.timedOut());
}

TEST(Relationship, ReadsMemberAndKind)
{
    // The person's fields lie flat beside "kind" rather than in a nested object, so the member is
    // read from the same JSON value as the relationship.
    const Relationship relation = Relationship::fromJson(JsonValue::parse(
        R"({"account_id":"4","username":"bob","display_name":"Bob","kind":"incoming"})"));
    EXPECT_EQ(relation.member.accountId, u"4");
    EXPECT_EQ(relation.kind, RelationshipKind::Incoming);
}

// These are string literals, so the compiler joins them with the raw strings next to them in the
// rows. Account "1" matters: it is the id passed as the viewer throughout the conversation tests,
// which makes "me" the person left out of names and out of other().
#define ME R"({"account_id":"1","username":"me","display_name":"Me"})"
#define ANN R"({"account_id":"2","username":"ann","display_name":"Ann"})"
#define BOB R"({"account_id":"3","username":"bob","display_name":"Bob"})"

// One conversation as JSON and what the viewer, account "1", should see of it.
struct ConversationCase {
    const char *name;
    const char *json;
    // Compared with the name of the channel built for the conversation, not with the
    // conversation's own name field, which stays as it was sent.
    const char *shownName;
    bool group;
    const char *other;   // the other person's account id, or nullptr for none
};

// A non-empty name wins. Otherwise the name is made of the members other than the viewer, in order
// and joined with a comma: Me, Ann and Bob give "Ann, Bob". A viewer who is alone sees "Me", and
// no members at all give an empty name. Just the exact text "group" makes a group; "Group", "dm"
// or the number 1 read as a direct conversation instead of being refused. A group has no other
// person, even when it has two members.
const ConversationCase kConversations[] = {
    {"direct_named_after_other", R"({"id":"9","members":[)" ME "," ANN R"(]})", "Ann", false, "2"},
    {"direct_other_first", R"({"id":"9","members":[)" ANN "," ME R"(]})", "Ann", false, "2"},
    {"group_of_three", R"({"id":"9","kind":"group","members":[)" ME "," ANN "," BOB R"(]})", "Ann, Bob", true, nullptr},
    {"group_of_two_has_no_other", R"({"id":"9","kind":"group","members":[)" ME "," ANN R"(]})", "Ann", true, nullptr},
    {"own_name_wins", R"({"id":"9","kind":"group","name":"Raid","members":[)" ME "," ANN R"(]})", "Raid", true, nullptr},
    {"empty_name_ignored", R"({"id":"9","kind":"group","name":"","members":[)" ME "," ANN R"(]})", "Ann", true, nullptr},
    {"alone", R"({"id":"9","members":[)" ME R"(]})", "Me", false, nullptr},
    {"nobody", R"({"id":"9"})", "", false, nullptr},
    {"kind_other_text", R"({"id":"9","kind":"dm","members":[)" ME "," ANN R"(]})", "Ann", false, "2"},
    {"kind_number", R"({"id":"9","kind":1,"members":[)" ME "," ANN R"(]})", "Ann", false, "2"},
    {"kind_capitalised", R"({"id":"9","kind":"Group","members":[)" ME "," ANN R"(]})", "Ann", false, "2"},
};

class ConversationCases : public testing::TestWithParam<ConversationCase> {};

TEST_P(ConversationCases, NameAndOther)
{
    const ConversationCase &c = GetParam();
    // The second argument is the viewer's account id. It has to be known while reading, because
    // the channel's name is worked out at that point by leaving the viewer out.
    const Conversation conversation = Conversation::fromJson(JsonValue::parse(c.json), u"1"_s);
    EXPECT_EQ(conversation.channel.name, QString::fromUtf8(c.shownName));
    EXPECT_EQ(conversation.group, c.group);
    const Member *other = conversation.other(u"1"_s);
    if (c.other) {
        // ASSERT rather than EXPECT: it leaves the test when the pointer is null, before the next
        // line follows it.
        ASSERT_TRUE(other);
        EXPECT_EQ(other->accountId, QString::fromLatin1(c.other));
    } else {
        EXPECT_FALSE(other);
    }
}

// GoogleTest wants the generated case names to be unique within a suite and made of letters,
// digits and underscores, so the rows' names keep to that. A row can then be picked with a filter
// by its name.
INSTANTIATE_TEST_SUITE_P(People, ConversationCases, testing::ValuesIn(kConversations), CaseName());

TEST(Conversation, BuildsItsTextChannel)
{
    // Keys that mean something for a server channel are sent here on purpose, to show that a
    // conversation does not hand them to its channel: the topic stays empty, "private" stays false
    // and the mention count stays 0 although 5 was sent. The message ids and can_write do carry
    // over.
    const Conversation full = Conversation::fromJson(JsonValue::parse(R"({"id":"9","kind":"group",
        "members":[)" ME "," ANN R"(],"state":"request","owner_id":"1","name":"Raid","icon_url":"g.png",
        "can_write":false,"last_message_id":"30","last_read_id":"20","mention_count":5,
        "topic":"ignored","private":true})"), u"1"_s);
    EXPECT_EQ(full.state, ConversationState::Request);
    EXPECT_EQ(full.ownerId, u"1");
    EXPECT_EQ(full.name, u"Raid");
    EXPECT_EQ(full.iconUrl, u"g.png");
    EXPECT_EQ(full.members.size(), 2);
    const Channel &channel = full.channel;
    EXPECT_EQ(channel.id, u"9");
    EXPECT_EQ(channel.kind, ChannelKind::Text);
    EXPECT_EQ(channel.topic, u"");
    EXPECT_FALSE(channel.isPrivate);
    // Absent, not empty: an engaged but empty write list is a different state for a channel.
    EXPECT_FALSE(channel.write);
    EXPECT_FALSE(channel.canWrite);
    EXPECT_EQ(channel.lastMessageId, u"30");
    EXPECT_EQ(channel.lastReadId, u"20");
    EXPECT_EQ(channel.mentionCount, 0);
    // The last message "30" is newer than the last read "20", so the channel is unread even with a
    // mention count of 0.
    EXPECT_TRUE(channel.unread());

    // An id is enough. The message ids both default to "0", which makes them equal, so a
    // conversation without messages is not unread; writing is allowed unless the server says
    // otherwise.
    const Conversation bare = Conversation::fromJson(JsonValue::parse(R"({"id":"9"})"), u"1"_s);
    EXPECT_EQ(bare.state, ConversationState::Open);
    EXPECT_FALSE(bare.ownerId);
    EXPECT_EQ(bare.name, u"");
    EXPECT_TRUE(bare.channel.canWrite);
    EXPECT_EQ(bare.channel.lastMessageId, u"0");
    EXPECT_EQ(bare.channel.lastReadId, u"0");
    EXPECT_FALSE(bare.channel.unread());
}

#undef ME
#undef ANN
#undef BOB

// A presence that is the same in each row except for the extra keys added to it.
struct PresenceCase {
    const char *name;
    // Spliced in straight after the status value, so a non-empty fragment has to begin with its
    // own comma.
    const char *extra;
    // Empty means that no custom status is held. An engaged "" means that there is one with
    // nothing in it, as the row with {} shows.
    std::optional<const char *> line;
    bool mobile;
};

// Emoji and text are joined with one space, and a lone text gets no space in front. For "mobile"
// just the JSON value true counts: the text "true" and the number 1 read as false without the
// presence being refused.
const PresenceCase kPresences[] = {
    {"plain", "", std::nullopt, false},
    {"status_null", R"(,"custom_status":null)", std::nullopt, false},
    {"emoji_and_text", R"(,"custom_status":{"emoji":"🎮","text":"raid night"})", "🎮 raid night", false},
    {"text_only", R"(,"custom_status":{"text":"away"})", "away", false},
    {"empty_status", R"(,"custom_status":{})", "", false},
    {"mobile", R"(,"mobile":true)", std::nullopt, true},
    {"mobile_text", R"(,"mobile":"true")", std::nullopt, false},
    {"mobile_number", R"(,"mobile":1)", std::nullopt, false},
};

class PresenceCases : public testing::TestWithParam<PresenceCase> {};

TEST_P(PresenceCases, Read)
{
    const PresenceCase &c = GetParam();
    const Presence presence = Presence::fromJson(JsonValue::parse(
        std::string(R"({"account_id":"4","status":"online")") + c.extra + "}"));
    EXPECT_EQ(presence.accountId, u"4");
    EXPECT_EQ(presence.status, PresenceStatus::Online);
    if (c.line)
        EXPECT_EQ(presence.customStatus, QString::fromUtf8(*c.line));
    else
        EXPECT_FALSE(presence.customStatus);
    EXPECT_EQ(presence.mobile, c.mobile);
    EXPECT_FALSE(presence.rare);   // nothing rare: no extras held
    // extras() can be called even when nothing rare is held; its fields then read as absent, so
    // callers need no check of their own first.
    EXPECT_FALSE(presence.extras().stream);
}

INSTANTIATE_TEST_SUITE_P(People, PresenceCases, testing::ValuesIn(kPresences), CaseName());

TEST(Presence, ReadsActivityAndStream)
{
    // The activity start, game id and stream are reached through extras(), while the activity
    // itself sits directly on the presence.
    const Presence presence = Presence::fromJson(JsonValue::parse(R"({"account_id":"4",
        "status":"busy","activity":"Chess","activity_since":"2026-01-01T10:00:00Z","game_id":"77",
        "stream":{"login":"bobtv","title":"Finals","started_at":"2026-01-01T09:00:00Z",
                  "game":"Chess","thumbnail_url":"t.jpg","viewers":12.9}})"));
    EXPECT_EQ(presence.activity, u"Chess");
    const PresenceExtras &more = presence.extras();
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(more.activitySince);
    EXPECT_EQ(model::isoTime(*more.activitySince), u"2026-01-01T10:00:00.000Z");
    EXPECT_EQ(more.gameId, u"77");
    ASSERT_TRUE(more.stream);
    EXPECT_EQ(more.stream->login, u"bobtv");
    EXPECT_EQ(more.stream->title, u"Finals");
    EXPECT_EQ(more.stream->game, u"Chess");
    EXPECT_EQ(more.stream->thumbnailUrl, u"t.jpg");
    // A real viewer count is cut to a whole number, not rounded: 12.9 gives 12.
    EXPECT_EQ(more.stream->viewers, 12);

    // A null viewer count means unknown and stays absent; it does not become 0.
    const LiveStream bare = LiveStream::fromJson(
        JsonValue::parse(R"({"login":"x","started_at":"2026-01-01T09:00:00Z","viewers":null})"));
    EXPECT_EQ(bare.title, u"");
    EXPECT_FALSE(bare.game);
    EXPECT_FALSE(bare.thumbnailUrl);
    EXPECT_FALSE(bare.viewers);
    // Cutting goes towards zero, so -3.7 gives -3 where rounding down would give -4. A negative
    // count is kept as it is.
    const LiveStream negative = LiveStream::fromJson(
        JsonValue::parse(R"({"login":"x","started_at":"2026-01-01T09:00:00Z","viewers":-3.7})"));
    EXPECT_EQ(negative.viewers, -3);
}

// Each value tells where it came from: a weekday value equals its UTC hour and a weekend value is
// 100 plus its UTC hour. Reading 121 therefore proves that hour 21 of the weekend list was used.
const char kHours[] = R"({"weekdays":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23],
    "weekends":[100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,119,120,121,122,123],
    "ready":true})";

// One local hour looked up after shifting the UTC hours of kHours.
struct LocalCase {
    const char *name;
    bool weekend;
    int offset;   // seconds ahead of UTC
    int hour;     // local hour
    qint64 value;
};

// The UTC hour is the local hour minus the offset in whole hours, wrapped into 0 to 23. Midnight
// at +3 is 0 - 3 = -3, which wraps to 21; 23:00 at -5 is 23 + 5 = 28, which wraps to 4. Part hours
// are dropped towards zero: -3:30 counts as -3 and gives 3, where rounding down would give 4.
// Wrapping stays within the chosen list, so weekend midnight at +3 reads 121, not a weekday value.
const LocalCase kLocals[] = {
    {"utc", false, 0, 0, 0},
    {"plus_three_midnight", false, 3 * 3600, 0, 21},
    {"plus_three_noon", false, 3 * 3600, 12, 9},
    {"minus_five_midnight", false, -5 * 3600, 0, 5},
    {"minus_five_last_hour", false, -5 * 3600, 23, 4},
    {"plus_five_thirty_counts_five", false, 5 * 3600 + 1800, 0, 19},
    {"minus_three_thirty_counts_three", false, -(3 * 3600 + 1800), 0, 3},
    {"plus_fourteen", false, 14 * 3600, 0, 10},
    {"weekend_plus_three", true, 3 * 3600, 0, 121},
};

class OnlineHoursLocal : public testing::TestWithParam<LocalCase> {};

TEST_P(OnlineHoursLocal, ShiftsByWholeHours)
{
    const LocalCase &c = GetParam();
    const OnlineHours hours = OnlineHours::fromJson(JsonValue::parse(kHours));
    const QList<qint64> local = hours.local(c.weekend, c.offset);
    // The size is settled first, since indexing a shorter list in the next check would read past
    // its end.
    ASSERT_EQ(local.size(), 24);
    EXPECT_EQ(local[c.hour], c.value);
}

INSTANTIATE_TEST_SUITE_P(People, OnlineHoursLocal, testing::ValuesIn(kLocals), CaseName());

TEST(OnlineHours, ReadsTruncatedValues)
{
    // Real hour values are cut towards zero, so 1.9 gives 1 and -1.9 gives -1, instead of being
    // refused. The comparison takes the first three values because reading pads a short list.
    const OnlineHours hours = OnlineHours::fromJson(JsonValue::parse(R"({"weekdays":[1.9,-1.9,3],
        "weekends":[]})"));
    EXPECT_FALSE(hours.ready);
    EXPECT_EQ(hours.weekdays.mid(0, 3), (QList<qint64>{1, -1, 3}));
}

TEST(OnlineHours, PadsShortListsSoEveryHourHasAValue)
{
    // Padding goes at the end with zeros, so the values that were sent keep their hours.
    const OnlineHours hours = OnlineHours::fromJson(JsonValue::parse(
        R"({"weekdays":[50,60],"weekends":[],"ready":true})"));
    EXPECT_EQ(hours.weekdays.size(), 24);
    EXPECT_EQ(hours.weekends, QList<qint64>(24, 0));
    // At +3 local hour 3 is UTC hour 0 and gives 50, and local hour 4 gives 60. Local hour 0 wraps
    // to UTC hour 21, which is padding and gives 0.
    const QList<qint64> local = hours.local(false, 3 * 3600);
    EXPECT_EQ(local[3], 50);
    EXPECT_EQ(local[4], 60);
    EXPECT_EQ(local[0], 0);

    // A longer list keeps its values; only the first day is charted.
    const OnlineHours longer = OnlineHours::fromJson(JsonValue::parse(
        R"({"weekdays":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,99],"weekends":[]})"));
    EXPECT_EQ(longer.weekdays.size(), 25);
    EXPECT_EQ(longer.local(false, 0)[23], 23);

    // Hours built by hand, short as they may be, still chart without reading past the end.
    const OnlineHours made{.weekdays = {7}};
    // No reader has padded this list, so local() itself has to supply 0 for the 23 hours that are
    // missing.
    EXPECT_EQ(made.local(false, 0), (QList<qint64>{7} + QList<qint64>(23, 0)));
}

// The chart is ready only when the server says so and both lists hold a whole day.
struct ReadyCase {
    const char *name;
    // This and the next two fields are raw JSON placed after their keys without quotes, so they
    // must be valid values by themselves.
    const char *weekdays;
    const char *weekends;
    const char *ready;
    bool expected;
};

// The four lists differ in one respect each: this one is whole with 24 values, the next has 23,
// the third has 25, and the last has 24 but ends in 23.5.
const char kDay[] = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23]";
const char kShortDay[] = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22]";
const char kLongDay[] = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24]";
const char kRealHour[] = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23.5]";

// Each row after the first changes one thing, so a failure names the condition that broke. The
// length must be exactly 24: 25 values are no more ready than 23. A single real hour also
// withholds the chart, although the list itself is still read. A null flag counts as not ready.
const ReadyCase kReadies[] = {
    {"both_days_whole", kDay, kDay, "true", true},
    {"server_not_ready", kDay, kDay, "false", false},
    {"ready_absent", kDay, kDay, "null", false},
    {"short_weekdays", kShortDay, kDay, "true", false},
    {"short_weekends", kDay, kShortDay, "true", false},
    {"empty_weekends", kDay, "[]", "true", false},
    {"long_weekdays", kLongDay, kDay, "true", false},
    {"real_value", kDay, kRealHour, "true", false},
};

class OnlineHoursReady : public testing::TestWithParam<ReadyCase> {};

TEST_P(OnlineHoursReady, NeedsTheServersWordAndTwoWholeDays)
{
    const ReadyCase &c = GetParam();
    // Starting from a QByteArray makes each + append to it; two bare literals could not be added.
    const QByteArray json = QByteArray(R"({"weekdays":)") + c.weekdays + R"(,"weekends":)" + c.weekends
                            + R"(,"ready":)" + c.ready + "}";
    EXPECT_EQ(OnlineHours::fromJson(JsonValue::parse(json)).ready, c.expected);
}

INSTANTIATE_TEST_SUITE_P(People, OnlineHoursReady, testing::ValuesIn(kReadies), CaseName());

TEST(OnlineHours, NegativeOffsetsWrapPastMidnightToAnIndexOfTheDay)
{
    const OnlineHours hours = OnlineHours::fromJson(JsonValue::parse(kHours));
    // -12 h: local midnight is noon UTC; local 23:00 is 11:00 UTC. -23 h reaches 23:00 UTC at
    // local 00:00 and wraps back to 22:00 UTC at local 23:00.
    EXPECT_EQ(hours.local(false, -12 * 3600)[0], 12);
    EXPECT_EQ(hours.local(false, -12 * 3600)[23], 11);
    EXPECT_EQ(hours.local(true, -23 * 3600)[0], 123);
    EXPECT_EQ(hours.local(true, -23 * 3600)[23], 122);
    EXPECT_EQ(hours.local(false, -(11 * 3600 + 2700))[1], 12);   // -11:45 counts 11
}

// The spaces around the note and the first role, the role made of spaces and the role left out are
// deliberate: the tests below rely on them to tell reading, which keeps spaces, from writing,
// which trims them.
const char kShowcase[] = R"({"favorite":"10","favorite_note":"  best game  ",
    "playing":[{"game_id":"11","role":" support "},{"game_id":"12","role":"   "},{"game_id":"13"}],
    "wanted":["14","15"],"show_online":true,
    "online":{"weekdays":[],"weekends":[],"ready":true}})";

TEST(Showcase, ReadsEveryField)
{
    const Showcase showcase = Showcase::fromJson(JsonValue::parse(kShowcase));
    EXPECT_EQ(showcase.favorite, u"10");
    // Spaces survive reading; trimming waits until toJson().
    EXPECT_EQ(showcase.favoriteNote, u"  best game  ");
    ASSERT_EQ(showcase.playing.size(), 3);
    EXPECT_EQ(showcase.playing[0].game, u"11");
    EXPECT_EQ(showcase.playing[0].role, u" support ");
    EXPECT_EQ(showcase.playing[2].role, u"");
    EXPECT_EQ(showcase.wanted, (QStringList{u"14"_s, u"15"_s}));
    EXPECT_TRUE(showcase.showOnline);
    ASSERT_TRUE(showcase.online);
    // The server's word alone does not make empty lists a chart.
    EXPECT_FALSE(showcase.online->ready);
}

// JSON read into a showcase and the exact text it should write back.
struct ShowcaseJsonCase {
    const char *name;
    const char *json;
    const char *written;
};

// Both lists and show_online are written even when empty or false. Notes and roles are trimmed,
// and a blank one is left out with its key. A note without a favourite is dropped. The online
// hours are never written in these rows, though kShowcase holds some. An "online" that is a list
// is ignored, whereas an object there must have its lists.
const ShowcaseJsonCase kShowcaseJson[] = {
    {"empty", "{}", R"({"playing":[],"wanted":[],"show_online":false})"},
    {"full", kShowcase,
     R"({"favorite":"10","favorite_note":"best game","playing":[{"game_id":"11","role":"support"},{"game_id":"12"},{"game_id":"13"}],"wanted":["14","15"],"show_online":true})"},
    {"note_without_favourite", R"({"favorite_note":"orphan"})",
     R"({"playing":[],"wanted":[],"show_online":false})"},
    {"blank_note", R"({"favorite":"10","favorite_note":"   "})",
     R"({"favorite":"10","playing":[],"wanted":[],"show_online":false})"},
    {"online_not_object", R"({"online":[1,2]})", R"({"playing":[],"wanted":[],"show_online":false})"},
};

class ShowcaseJson : public testing::TestWithParam<ShowcaseJsonCase> {};

TEST_P(ShowcaseJson, WritesInOrder)
{
    const ShowcaseJsonCase &c = GetParam();
    // Bytes are compared, so the order of the keys and the lack of spacing are part of what is
    // checked.
    EXPECT_EQ(Showcase::fromJson(JsonValue::parse(c.json)).toJson(), QByteArray(c.written));
}

INSTANTIATE_TEST_SUITE_P(People, ShowcaseJson, testing::ValuesIn(kShowcaseJson), CaseName());

TEST(Showcase, SameComparesTheSavedText)
{
    // same() goes by what would be saved. The copy with a trimmed note and no online hours would
    // write the same text, so it counts as equal, while an added wish or a changed order of games
    // does not.
    const Showcase base = Showcase::fromJson(JsonValue::parse(kShowcase));
    Showcase spaced = base;
    spaced.favoriteNote = u"best game"_s;
    spaced.online.reset();
    EXPECT_TRUE(base.same(spaced));
    Showcase other = base;
    other.wanted.append(u"16"_s);
    EXPECT_FALSE(base.same(other));
    Showcase reordered = base;
    std::swap(reordered.playing[0], reordered.playing[2]);
    EXPECT_FALSE(base.same(reordered));
}

// A set of changes and the showcase expected after applying it to the one read from kShowcase.
struct CopyCase {
    const char *name;
    ShowcaseChanges changes;
    std::optional<QString> favorite;
    QString note;
    bool showOnline;
    qsizetype wanted;
};

// An empty optional passed as the favourite clears it, while leaving the field out keeps "10".
// Clearing it also empties the note, even when a new note is passed along, but changing it to "20"
// keeps the old note unless another is given. An empty wanted list is likewise a real change: it
// takes the count from 2 to 0.
const CopyCase kCopies[] = {
    {"nothing_passed", {}, u"10"_s, u"  best game  "_s, true, 2},
    {"favourite_cleared", {.favorite = std::optional<QString>()}, std::nullopt, u""_s, true, 2},
    {"favourite_cleared_with_note", {.favorite = std::optional<QString>(), .note = u"x"_s}, std::nullopt, u""_s, true, 2},
    {"favourite_changed_keeps_note", {.favorite = std::optional<QString>(u"20"_s)}, u"20"_s, u"  best game  "_s, true, 2},
    {"favourite_and_note", {.favorite = std::optional<QString>(u"20"_s), .note = u"new"_s}, u"20"_s, u"new"_s, true, 2},
    {"note_only", {.note = u"new"_s}, u"10"_s, u"new"_s, true, 2},
    {"show_online_off", {.showOnline = false}, u"10"_s, u"  best game  "_s, false, 2},
    {"wanted_emptied", {.wanted = QStringList()}, u"10"_s, u"  best game  "_s, true, 0},
};

class ShowcaseCopies : public testing::TestWithParam<CopyCase> {};

TEST_P(ShowcaseCopies, ChangeOnlyWhatIsPassed)
{
    const CopyCase &c = GetParam();
    const Showcase base = Showcase::fromJson(JsonValue::parse(kShowcase));
    const Showcase copy = base.copyWith(c.changes);
    EXPECT_EQ(copy.favorite, c.favorite);
    EXPECT_EQ(copy.favoriteNote, c.note);
    EXPECT_EQ(copy.showOnline, c.showOnline);
    EXPECT_EQ(copy.wanted.size(), c.wanted);
    // No row changes the games or the online hours, so both must be carried over each time.
    EXPECT_EQ(copy.playing.size(), 3);
    EXPECT_TRUE(copy.online);
}

INSTANTIATE_TEST_SUITE_P(People, ShowcaseCopies, testing::ValuesIn(kCopies), CaseName());

TEST(PersonShared, ReadsEveryFieldAndDefaults)
{
    // The login is lifted out of the nested "twitch" object, and the cover text "#102030" turns
    // into the number 0x102030 through coverColor().
    const PersonShared full = PersonShared::fromJson(JsonValue::parse(R"({
        "created_at":"2020-01-01T00:00:00Z",
        "mutual_guilds":[{"id":"5","name":"Club","icon_url":"c.png"},{"id":"6","name":"Two"}],
        "mutual_friends":[{"account_id":"2","username":"ann","display_name":"Ann"}],
        "bio":"hello","cover":"#102030","frame":"leaf","games":["7"],
        "twitch":{"login":"bobtv"},"showcase":{"favorite":"7"}})"));
    EXPECT_EQ(model::isoTime(full.createdAt), u"2020-01-01T00:00:00.000Z");
    ASSERT_EQ(full.mutualGuilds.size(), 2);
    EXPECT_EQ(full.mutualGuilds[0].id, u"5");
    EXPECT_EQ(full.mutualGuilds[0].name, u"Club");
    EXPECT_EQ(full.mutualGuilds[0].iconUrl, u"c.png");
    EXPECT_FALSE(full.mutualGuilds[1].iconUrl);
    ASSERT_EQ(full.mutualFriends.size(), 1);
    EXPECT_EQ(full.mutualFriends[0].displayName, u"Ann");
    EXPECT_EQ(full.look.bio, u"hello");
    EXPECT_EQ(full.look.coverColor(), 0x102030);
    EXPECT_EQ(full.look.frame, u"leaf");
    EXPECT_EQ(full.games, QStringList{u"7"_s});
    EXPECT_EQ(full.twitchLogin, u"bobtv");
    ASSERT_TRUE(full.showcase);
    EXPECT_EQ(full.showcase->favorite, u"7");

    // Each fragment gives "twitch" and "showcase" in a form that holds nothing usable. They read
    // as absent and the rest of the person survives. The fragment is streamed into the checks so
    // that a failure shows which one it was.
    for (const char *odd : {R"("twitch":"bobtv","showcase":5)", R"("twitch":{},"showcase":null)",
                            R"("twitch":null,"showcase":[])"}) {
        // The creation time and the list of mutual guilds stay in because they are required;
        // without them the read would be refused before reaching the odd keys.
        const PersonShared bare = PersonShared::fromJson(JsonValue::parse(
            std::string(R"({"created_at":"2020-01-01T00:00:00Z","mutual_guilds":[],)") + odd + "}"));
        EXPECT_TRUE(bare.mutualFriends.isEmpty()) << odd;
        EXPECT_EQ(bare.look.bio, u"") << odd;
        EXPECT_TRUE(bare.games.isEmpty()) << odd;
        EXPECT_FALSE(bare.twitchLogin) << odd;
        EXPECT_FALSE(bare.showcase) << odd;
    }
}

TEST(VoiceState, ReadsAndDefaults)
{
    const VoiceState full = VoiceState::fromJson(JsonValue::parse(R"({"guild_id":"0",
        "account_id":"4","channel_id":"9","self_mute":true,"self_deaf":true,"streaming":true})"));
    EXPECT_EQ(full.guildId, u"0");
    EXPECT_EQ(full.accountId, u"4");
    EXPECT_EQ(full.channelId, u"9");
    EXPECT_TRUE(full.selfMute);
    EXPECT_TRUE(full.selfDeaf);
    EXPECT_TRUE(full.streaming);

    // A null channel leaves channelId empty, and the flags default to false when they are not
    // sent.
    const VoiceState left = VoiceState::fromJson(
        JsonValue::parse(R"({"guild_id":"5","account_id":"4","channel_id":null})"));
    EXPECT_FALSE(left.channelId);
    EXPECT_FALSE(left.selfMute);
    EXPECT_FALSE(left.selfDeaf);
    EXPECT_FALSE(left.streaming);
}

TEST(VoiceTicket, Reads)
{
    const VoiceTicket ticket = VoiceTicket::fromJson(
        JsonValue::parse(R"({"url":"wss://media","token":"t0k","can_speak":false})"));
    EXPECT_EQ(ticket.url, u"wss://media");
    EXPECT_EQ(ticket.token, u"t0k");
    EXPECT_FALSE(ticket.canSpeak);
}

// Gives the conversation reader the single-argument shape that the table of refused reads needs,
// by fixing the viewer's id. The result is discarded because the rows are about the refusal.
void readConversation(const JsonValue &value)
{
    (void)Conversation::fromJson(value, u"1"_s);
}

// The last column is the path at which reading should fail: a dot steps into an object and [n]
// into a list, counted from 0, so "members[0].username" is the first member's missing name.
// Required keys are refused when absent, and null is refused for a display name, the guild list,
// weekdays and can_speak. Optional keys may be missing but not have the wrong type in these rows.
// Dates are checked as well: an offset of +25:00 does not pass.
const RefusedRead kBadPeople[] = {
    {"member_missing_account", readAs<Member>, R"({"username":"b","display_name":"B"})", "account_id"},
    {"member_display_name_null", readAs<Member>, R"({"account_id":"4","username":"b","display_name":null})", "display_name"},
    {"member_role_number", readAs<Member>, R"({"account_id":"4","username":"b","display_name":"B","role_ids":[1]})", "role_ids[0]"},
    {"member_bad_timeout", readAs<Member>, R"({"account_id":"4","username":"b","display_name":"B","timeout_until":"2026-01-01T00:00:00+25:00"})", "timeout_until"},
    {"member_nick_number", readAs<Member>, R"({"account_id":"4","username":"b","display_name":"B","nick":3})", "nick"},
    {"relationship_missing_kind", readAs<Relationship>, R"({"account_id":"4","username":"b","display_name":"B"})", "kind"},
    {"relationship_kind_number", readAs<Relationship>, R"({"account_id":"4","username":"b","display_name":"B","kind":1})", "kind"},
    {"conversation_missing_id", readConversation, R"({"members":[]})", "id"},
    {"conversation_bad_member", readConversation, R"({"id":"9","members":[{"account_id":"2"}]})", "members[0].username"},
    {"conversation_members_object", readConversation, R"({"id":"9","members":{}})", "members"},
    {"conversation_name_number", readConversation, R"({"id":"9","name":5})", "name"},
    {"conversation_can_write_text", readConversation, R"({"id":"9","can_write":"no"})", "can_write"},
    {"conversation_state_list", readConversation, R"({"id":"9","state":[]})", "state"},
    {"presence_missing_status", readAs<Presence>, R"({"account_id":"4"})", "status"},
    {"presence_status_text", readAs<Presence>, R"({"account_id":"4","status":"online","custom_status":"brb"})", "custom_status"},
    {"presence_status_bad_text", readAs<Presence>, R"({"account_id":"4","status":"online","custom_status":{"text":1}})", "custom_status.text"},
    {"presence_since_number", readAs<Presence>, R"({"account_id":"4","status":"online","activity_since":5})", "activity_since"},
    {"presence_stream_text", readAs<Presence>, R"({"account_id":"4","status":"online","stream":"live"})", "stream"},
    {"presence_stream_without_start", readAs<Presence>, R"({"account_id":"4","status":"online","stream":{"login":"x"}})", "stream.started_at"},
    {"stream_missing_login", readAs<LiveStream>, R"({"started_at":"2026-01-01T00:00:00Z"})", "login"},
    {"stream_viewers_text", readAs<LiveStream>, R"({"login":"x","started_at":"2026-01-01T00:00:00Z","viewers":"12"})", "viewers"},
    {"person_missing_guilds", readAs<PersonShared>, R"({"created_at":"2020-01-01T00:00:00Z"})", "mutual_guilds"},
    {"person_guilds_null", readAs<PersonShared>, R"({"created_at":"2020-01-01T00:00:00Z","mutual_guilds":null})", "mutual_guilds"},
    {"person_guild_without_name", readAs<PersonShared>, R"({"created_at":"2020-01-01T00:00:00Z","mutual_guilds":[{"id":"5"}]})", "mutual_guilds[0].name"},
    {"person_guild_icon_number", readAs<PersonShared>, R"({"created_at":"2020-01-01T00:00:00Z","mutual_guilds":[{"id":"5","name":"a","icon_url":1}]})", "mutual_guilds[0].icon_url"},
    {"person_missing_created", readAs<PersonShared>, R"({"mutual_guilds":[]})", "created_at"},
    {"person_twitch_login_number", readAs<PersonShared>, R"({"created_at":"2020-01-01T00:00:00Z","mutual_guilds":[],"twitch":{"login":5}})", "twitch.login"},
    {"person_showcase_without_hours", readAs<PersonShared>, R"({"created_at":"2020-01-01T00:00:00Z","mutual_guilds":[],"showcase":{"online":{"weekends":[]}}})", "showcase.online.weekdays"},
    {"showcase_playing_without_game", readAs<Showcase>, R"({"playing":[{"role":"tank"}]})", "playing[0].game_id"},
    {"showcase_playing_not_object", readAs<Showcase>, R"({"playing":["11"]})", "playing[0]"},
    {"showcase_wanted_number", readAs<Showcase>, R"({"wanted":[14]})", "wanted[0]"},
    {"showcase_show_online_number", readAs<Showcase>, R"({"show_online":1})", "show_online"},
    {"hours_missing_weekends", readAs<OnlineHours>, R"({"weekdays":[]})", "weekends"},
    {"hours_weekdays_null", readAs<OnlineHours>, R"({"weekdays":null,"weekends":[]})", "weekdays"},
    {"hours_value_text", readAs<OnlineHours>, R"({"weekdays":["5"],"weekends":[]})", "weekdays[0]"},
    {"hours_value_flag", readAs<OnlineHours>, R"({"weekdays":[],"weekends":[true]})", "weekends[0]"},
    {"voice_state_missing_guild", readAs<VoiceState>, R"({"account_id":"4"})", "guild_id"},
    {"voice_state_mute_text", readAs<VoiceState>, R"({"guild_id":"5","account_id":"4","self_mute":"yes"})", "self_mute"},
    {"ticket_missing_can_speak", readAs<VoiceTicket>, R"({"url":"u","token":"t"})", "can_speak"},
    {"ticket_can_speak_null", readAs<VoiceTicket>, R"({"url":"u","token":"t","can_speak":null})", "can_speak"},
    {"ticket_missing_token", readAs<VoiceTicket>, R"({"url":"u","can_speak":true})", "token"},
};

class PeopleBadJson : public testing::TestWithParam<RefusedRead> {};

TEST_P(PeopleBadJson, IsRefused)
{
    expectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(People, PeopleBadJson, testing::ValuesIn(kBadPeople), CaseName());

} // namespace

} // namespace tarvolin
