/*
 * Checks how the signed-in account, its devices, cover and custom status are read from JSON, and
 * how a status is written back. Most tests are tables: a row supplies JSON or a value, a
 * parameterised test reads it and compares the result with the row's other fields. Good and odd
 * inputs go through the readers directly, while refused ones go through expectRefused, which also
 * compares the key path in the error. The account rows share one set of base keys, so a row spells
 * out just what it changes.
 */
#include "api/models/custom_status.h"
#include "api/models/device.h"
#include "api/models/look.h"
#include "api/models/me.h"
#include "api/models/model_reading.h"
#include "bad_json.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

using namespace Qt::StringLiterals;

namespace {

// Members without the surrounding braces, so that readMe can append more keys before closing the
// object.
const char kAccount[] = R"("id":"7","username":"ann","display_name":"Ann","status":"idle")";

Me readMe(const std::string &extra)
{
    // The comma is added only when something follows it; with an empty extra it would trail before
    // the brace and make the JSON invalid.
    const std::string json = std::string("{") + kAccount + (extra.empty() ? "" : ",") + extra + "}";
    return Me::fromJson(JsonValue::parse(json));
}

TEST(Me, ReadsEveryField)
{
    // The privacy flags, request settings and intro differ from the defaults that MeDefaults
    // expects, so a reader that ignored one of these keys would fail here. For example,
    // message_requests is "friends" while its default is "servers".
    const Me me = readMe(R"("avatar_url":"a.png","email":"a@b.c",
        "privacy":{"friend_requests":"servers","message_requests":"friends","show_game":false,
                   "record_play":false,"share_common":true,"share_hours":true},
        "age_group":"teen","custom_status":{"text":"hi"},"activity":"chess",
        "discord_linked":true,"discord_name":"ann#1","bio":"b","cover":"tea","frame":"gold",
        "games":["1","2"],"intro":"new")");
    EXPECT_EQ(me.id, u"7");
    EXPECT_EQ(me.username, u"ann");
    EXPECT_EQ(me.displayName, u"Ann");
    EXPECT_EQ(me.status, PresenceStatus::Idle);
    EXPECT_EQ(me.avatarUrl, u"a.png");
    EXPECT_EQ(me.email, u"a@b.c");
    EXPECT_EQ(me.friendRequests, u"servers");
    EXPECT_EQ(me.messageRequests, u"friends");
    EXPECT_FALSE(me.showGame);
    EXPECT_FALSE(me.recordPlay);
    EXPECT_TRUE(me.shareCommon);
    EXPECT_TRUE(me.shareHours);
    EXPECT_TRUE(me.teen);
    ASSERT_TRUE(me.customStatus);
    EXPECT_EQ(me.customStatus->text, u"hi");
    EXPECT_EQ(me.activity, u"chess");
    EXPECT_EQ(me.discordName, u"ann#1");
    EXPECT_EQ(me.look.bio, u"b");
    EXPECT_EQ(me.look.cover, u"tea");
    EXPECT_EQ(me.look.frame, u"gold");
    EXPECT_EQ(me.games, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(me.intro, u"new");
}

// How the account's optional keys read when absent, null or odd.
struct MeCase {
    const char *name;
    const char *extra;
    bool teen;
    // Has three outcomes: nullopt when no account is linked, "" when one is linked without a name,
    // and otherwise the name itself.
    std::optional<const char *> discordName;
};

// Only a JSON true links the account: "true" as text and the number 1 both read as unlinked. The
// name is then not checked at all, so the 5 in the last row passes, while the same 5 next to a
// true flag is refused in kBadAccounts. An age_group of the wrong type likewise reads as not teen
// instead of failing.
const MeCase kMeCases[] = {
    {"bare", "", false, std::nullopt},
    {"privacy_null", R"("privacy":null)", false, std::nullopt},
    {"privacy_empty", R"("privacy":{})", false, std::nullopt},
    {"teen", R"("age_group":"teen")", true, std::nullopt},
    {"adult", R"("age_group":"adult")", false, std::nullopt},
    {"age_number", R"("age_group":16)", false, std::nullopt},
    {"age_object", R"("age_group":{"teen":true})", false, std::nullopt},
    {"discord_without_name", R"("discord_linked":true)", false, ""},
    {"discord_name_null", R"("discord_linked":true,"discord_name":null)", false, ""},
    {"discord_linked_text", R"("discord_linked":"true","discord_name":"x")", false, std::nullopt},
    {"discord_linked_absent", R"("discord_name":"x")", false, std::nullopt},
    {"discord_linked_false", R"("discord_linked":false,"discord_name":"x")", false, std::nullopt},
    {"discord_unlinked_odd_name", R"("discord_linked":1,"discord_name":5)", false, std::nullopt},
};

class MeDefaults : public testing::TestWithParam<MeCase> {};

TEST_P(MeDefaults, Read)
{
    const MeCase &c = GetParam();
    const Me me = readMe(c.extra);
    EXPECT_EQ(me.teen, c.teen);
    if (c.discordName)
        EXPECT_EQ(me.discordName, QString::fromUtf8(*c.discordName));
    else
        EXPECT_FALSE(me.discordName);
    // From here on the expectations are the same for each row, so a row of kMeCases must not set
    // these keys to other values. A null privacy, an empty one and a missing one must all end in
    // these defaults.
    EXPECT_EQ(me.friendRequests, u"everyone");
    EXPECT_EQ(me.messageRequests, u"servers");
    EXPECT_TRUE(me.showGame);
    EXPECT_TRUE(me.recordPlay);
    EXPECT_FALSE(me.shareCommon);
    EXPECT_FALSE(me.shareHours);
    EXPECT_EQ(me.intro, u"done");
    EXPECT_FALSE(me.customStatus);
    EXPECT_FALSE(me.avatarUrl);
    EXPECT_TRUE(me.games.isEmpty());
    EXPECT_EQ(me.look.bio, u"");
    EXPECT_FALSE(me.look.cover);
}

// GoogleTest needs the generated names to be unique within the suite and made of letters, digits
// and underscores, which limits what a row's name may hold.
INSTANTIATE_TEST_SUITE_P(Account, MeDefaults, testing::ValuesIn(kMeCases), CaseName());

TEST(Device, ReadsAndDefaults)
{
    const Device full = Device::fromJson(JsonValue::parse(
        R"({"id":"3","device":"Linux laptop","last_seen_at":"2026-01-02T03:04:05.678Z","current":true})"));
    EXPECT_EQ(full.id, u"3");
    EXPECT_EQ(full.device, u"Linux laptop");
    // Written back through isoTime, which shows that the milliseconds survive reading.
    EXPECT_EQ(model::isoTime(full.lastSeenAt), u"2026-01-02T03:04:05.678Z");
    EXPECT_TRUE(full.current);

    const Device bare = Device::fromJson(
        JsonValue::parse(R"({"id":"3","last_seen_at":"2026-01-02T03:04:05Z"})"));
    EXPECT_EQ(bare.device, u"");
    EXPECT_FALSE(bare.current);
}

struct CoverCase {
    const char *name;
    const char *cover;   // nullptr: no cover
    // The colour as 0xRRGGBB with no alpha: "#4A3B7A" gives 0x4A3B7A.
    std::optional<qint64> color;
    const char *asset;   // nullptr: none
};

// A cover is a colour, a known scene or neither, and no row expects both. "#-1" and "# 12" guard
// against a lenient number parser that takes signs or blanks, and "too_long" has 17 hex digits, 68
// bits, which would overflow a 64-bit integer. Scene names are matched with their case, so "Tea"
// gives no asset.
const CoverCase kCovers[] = {
    {"colour", "#4A3B7A", 0x4A3B7A, nullptr},
    {"lower_case_colour", "#ff00aa", 0xFF00AA, nullptr},
    {"scene", "tea", std::nullopt, "assets/covers/tea.webp"},
    {"other_scene", "observatory", std::nullopt, "assets/covers/observatory.webp"},
    {"not_hex", "#zzzzzz", std::nullopt, nullptr},
    {"hash_alone", "#", std::nullopt, nullptr},
    {"signed", "#-1", std::nullopt, nullptr},
    {"spaced", "# 12", std::nullopt, nullptr},
    {"too_long", "#123456789abcdef01", std::nullopt, nullptr},
    {"unknown_scene", "beach", std::nullopt, nullptr},
    {"scene_in_capitals", "Tea", std::nullopt, nullptr},
    {"none", nullptr, std::nullopt, nullptr},
};

class LookCover : public testing::TestWithParam<CoverCase> {};

TEST_P(LookCover, GivesColourOrAsset)
{
    const CoverCase &c = GetParam();
    Look look;
    // A null row leaves the cover unset, which is not the same input as an empty text.
    if (c.cover)
        look.cover = QString::fromUtf8(c.cover);
    EXPECT_EQ(look.coverColor(), c.color);
    if (c.asset)
        EXPECT_EQ(look.coverAsset(), QString::fromUtf8(c.asset));
    else
        EXPECT_FALSE(look.coverAsset());
}

INSTANTIATE_TEST_SUITE_P(Account, LookCover, testing::ValuesIn(kCovers), CaseName());

struct StatusCase {
    const char *name;
    const char *json;
    // What line() shows: emoji, one space, then text. The space appears only when both are
    // present, and the expiry never shows.
    const char *line;
    const char *written;
};

// The written keys follow the writer's order, not the input's: "both" reads the emoji first and
// writes the text first. Nulls are dropped, and an expiry comes out in UTC with three decimals, so
// 07:08:09+02:00 becomes 05:08:09.000Z. In the last row the literal is split after \x01 because a
// hex escape takes in as many hex digits as follow, and the b would become part of it.
const StatusCase kStatuses[] = {
    {"empty", "{}", "", "{}"},
    {"emoji_only", R"({"emoji":"🎮"})", "🎮", R"({"emoji":"🎮"})"},
    {"text_only", R"({"text":"away"})", "away", R"({"text":"away"})"},
    {"both", R"({"emoji":"🎮","text":"playing"})", "🎮 playing", R"({"text":"playing","emoji":"🎮"})"},
    {"nulls", R"({"emoji":null,"text":null,"expires_at":null})", "", "{}"},
    {"expiry_utc", R"({"text":"x","expires_at":"2026-05-06T07:08:09.5Z"})", "x",
     R"({"text":"x","expires_at":"2026-05-06T07:08:09.500Z"})"},
    {"expiry_offset", R"({"text":"x","expires_at":"2026-05-06T07:08:09+02:00"})", "x",
     R"({"text":"x","expires_at":"2026-05-06T05:08:09.000Z"})"},
    {"escaped", R"({"text":"a \"b\"\\\n"})", "a \"b\"\\\n", R"({"text":"a \"b\"\\\n"})"},
    {"control_characters", R"({"text":"a\u0001b\tc"})", "a\x01" "b\tc", R"({"text":"a\u0001b\tc"})"},
};

class CustomStatusCases : public testing::TestWithParam<StatusCase> {};

TEST_P(CustomStatusCases, LineAndWrittenForm)
{
    const StatusCase &c = GetParam();
    const CustomStatus status = CustomStatus::fromJson(JsonValue::parse(c.json));
    EXPECT_EQ(status.line(), QString::fromUtf8(c.line));
    // Compared as raw bytes, so key order, spacing and escapes all count.
    EXPECT_EQ(status.toJson(), QByteArray(c.written));
}

INSTANTIATE_TEST_SUITE_P(Account, CustomStatusCases, testing::ValuesIn(kStatuses), CaseName());

TEST(CustomStatus, WritesALocalExpiryInUtc)
{
    // The 10 milliseconds check the zero padding, .010 and not .10. The status gets the same
    // instant in local time, so the writer has to convert it back.
    const QDateTime utc(QDate(2026, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
    const CustomStatus status{.text = std::nullopt, .emoji = u"☕"_s, .expiresAt = utc.toLocalTime()};
    EXPECT_EQ(status.toJson(), QByteArray(R"({"emoji":"☕","expires_at":"2026-05-06T07:08:09.010Z"})"));
}

// The last field is the path from the object being read: dots lead into nested objects and
// brackets hold a list index from 0, so games[1] is the second game. It starts at the type named
// in the row, which is why a bad status read alone fails at "text", without a custom_status
// prefix. Apart from the key under test, a row keeps its other keys valid; otherwise the error
// could name a different one.
const RefusedRead kBadAccounts[] = {
    {"me_missing_id", readAs<Me>, R"({"username":"a","display_name":"A","status":"online"})", "id"},
    {"me_null_username", readAs<Me>, R"({"id":"1","username":null,"display_name":"A","status":"online"})", "username"},
    {"me_numeric_id", readAs<Me>, R"({"id":1,"username":"a","display_name":"A","status":"online"})", "id"},
    {"me_missing_status", readAs<Me>, R"({"id":"1","username":"a","display_name":"A"})", "status"},
    {"me_privacy_text", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","privacy":"open"})", "privacy"},
    {"me_privacy_flag_text", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","privacy":{"show_game":"yes"}})", "privacy.show_game"},
    {"me_games_number", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","games":["1",2]})", "games[1]"},
    {"me_games_text", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","games":"1"})", "games"},
    {"me_status_list", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","custom_status":[]})", "custom_status"},
    {"me_bad_expiry", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","custom_status":{"expires_at":"tomorrow"}})", "custom_status.expires_at"},
    {"me_discord_name_number", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","discord_linked":true,"discord_name":5})", "discord_name"},
    {"me_bio_number", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","bio":5})", "bio"},
    {"me_intro_flag", readAs<Me>, R"({"id":"1","username":"a","display_name":"A","status":"online","intro":true})", "intro"},
    {"status_text_number", readAs<CustomStatus>, R"({"text":5})", "text"},
    {"status_expiry_number", readAs<CustomStatus>, R"({"expires_at":1700000000})", "expires_at"},
    {"device_missing_seen", readAs<Device>, R"({"id":"1"})", "last_seen_at"},
    {"device_bad_time", readAs<Device>, R"({"id":"1","last_seen_at":"2026-13-01T00:00:00Z"})", "last_seen_at"},
    {"device_current_text", readAs<Device>, R"({"id":"1","last_seen_at":"2026-01-01T00:00:00Z","current":"yes"})", "current"},
    {"device_id_null", readAs<Device>, R"({"id":null,"last_seen_at":"2026-01-01T00:00:00Z"})", "id"},
};

class AccountBadJson : public testing::TestWithParam<RefusedRead> {};

TEST_P(AccountBadJson, IsRefused)
{
    // A row fails when the read succeeds or when the path differs. The text itself must be valid
    // JSON, because it is parsed outside the try block that catches the reader's error.
    expectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Account, AccountBadJson, testing::ValuesIn(kBadAccounts), CaseName());

} // namespace

} // namespace tarvolin
