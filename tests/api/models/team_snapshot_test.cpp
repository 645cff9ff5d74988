/*
 * Checks how a team and a page of teams are read from JSON, and which key is named when a read
 * fails. A team's head fields are read at once, while its other lists and maps stay in the kept
 * object and are checked when asked for. The page tests wrap the same sample team in a list, so
 * one fixture serves both levels. The failure table changes one key at a time in a valid page,
 * which ties the reported path to that single change.
 */
#include "api/models/team_snapshot.h"

#include "json_fields.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Values are raw JSON, so a text carries its own quotes: the ids are texts and the revision is a
// number. Tests derive variants through with() and without(), and the constant itself stays valid
// for the next one.
const JsonFields kTeam = {
    {"id", R"("40")"},
    {"room_id", R"("41")"},
    {"game_id", R"("42")"},
    {"revision", "7"},
    {"roster", R"(["1","2"])"},
    {"names", R"({"1":"Ann","2":"Bob"})"},
    {"active", "true"},
};

TEST(TeamSnapshotRead, KeepsTheHeadAndTheWholeObject)
{
    const TeamSnapshot t = TeamSnapshot::fromJson(JsonValue::parse(kTeam.text()));
    EXPECT_EQ(t.id, QStringLiteral("40"));
    EXPECT_EQ(t.roomId, QStringLiteral("41"));
    EXPECT_EQ(t.gameId, QStringLiteral("42"));
    EXPECT_EQ(t.revision, 7);
    EXPECT_TRUE(t.team["active"].isTrue());
    EXPECT_EQ(t.list("roster"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The sample has no such key, and an absent list reads as empty rather than failing; the same
    // holds for the absent map below.
    EXPECT_TRUE(t.list("applicants").isEmpty());
    const QHash<QString, QString> names = t.strings("names");
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.value(QStringLiteral("2")), QStringLiteral("Bob"));
    EXPECT_TRUE(t.strings("stores").isEmpty());
}

// fromJson accepts this team although two of its fields hold wrong values; the failure comes only
// when list() or strings() reads the field. In the path, [1] is a position in a list, while .2 is
// the key "2" of an object.
TEST(TeamSnapshotRead, ListAndStringsReadStrictly)
{
    const TeamSnapshot t = TeamSnapshot::fromJson(JsonValue::parse(
        kTeam.with("admitted", R"(["1",2])").with("stores", R"({"1":"steam","2":3})").text()));
    EXPECT_EQ(failurePath([&] { t.list("admitted"); }), "admitted[1]");
    EXPECT_EQ(failurePath([&] { t.list("names"); }), "names");
    EXPECT_EQ(failurePath([&] { t.strings("stores"); }), "stores.2");
    EXPECT_EQ(failurePath([&] { t.strings("roster"); }), "roster");
}

// Built from kTeam during static initialization, which runs in order of definition within a source
// file, so it must stay below kTeam. The table of bad pages depends on both in the same way.
const JsonFields kPage = {
    {"items", kTeam.listed()},
    {"per_game", R"({"42":3})"},
    {"total", "12"},
    {"cursor", R"("next")"},
};

TEST(TeamPageRead, ReadsAPage)
{
    // The base page leaves out "personal", so it is added here to see the flag turn true.
    const TeamPageData page =
        TeamPageData::fromJson(JsonValue::parse(kPage.with("personal", "true").text()));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].id, QStringLiteral("40"));
    EXPECT_EQ(page.perGame.size(), 1);
    EXPECT_EQ(page.perGame.value(QStringLiteral("42")), 3);
    EXPECT_TRUE(page.personal);
    EXPECT_EQ(page.total, 12);
    EXPECT_EQ(page.cursor, QStringLiteral("next"));
}

// An empty object is a valid page, so no page key is required; keys inside an item still can be,
// as the missing revision and room rows below show.
TEST(TeamPageRead, TakesTheDefaultsOfOptionalKeys)
{
    const TeamPageData empty = TeamPageData::fromJson(JsonValue::parse("{}"));
    EXPECT_TRUE(empty.items.isEmpty() && empty.perGame.isEmpty());
    EXPECT_FALSE(empty.personal);
    EXPECT_EQ(empty.total, 0);
    EXPECT_FALSE(empty.cursor);
    // only the JSON true makes a page personal
    for (const char *personal : {R"("true")", "1", "null", "{}"}) {
        const JsonValue page = JsonValue::parse(kPage.with("personal", personal).text());
        EXPECT_FALSE(TeamPageData::fromJson(page).personal) << personal;
    }
}

// Paths lead from the page to the bad value, so a fault in the first team starts with items[0].
// Whole numbers must be written as such: 7.0 is refused for a revision and 3.0 for a count,
// although both equal an integer. Likewise the number 42 is refused where the id text "42" is
// expected.
const BadJson kBadPages[] = {
    {"items_object", kPage.with("items", "{}").text(), "items"},
    {"item_text", kPage.with("items", R"(["40"])").text(), "items[0]"},
    {"item_no_revision", kPage.with("items", kTeam.without("revision").listed()).text(), "items[0].revision"},
    {"item_revision_real", kPage.with("items", kTeam.with("revision", "7.0").listed()).text(),
     "items[0].revision"},
    {"item_no_room", kPage.with("items", kTeam.without("room_id").listed()).text(), "items[0].room_id"},
    {"item_game_number", kPage.with("items", kTeam.with("game_id", "42").listed()).text(),
     "items[0].game_id"},
    {"item_id_null", kPage.with("items", kTeam.with("id", "null").listed()).text(), "items[0].id"},
    {"per_game_real", kPage.with("per_game", R"({"42":3.0})").text(), "per_game.42"},
    {"per_game_list", kPage.with("per_game", "[3]").text(), "per_game"},
    {"total_text", kPage.with("total", R"("12")").text(), "total"},
    {"cursor_number", kPage.with("cursor", "2").text(), "cursor"},
};

class TeamPageMalformed : public testing::TestWithParam<BadJson> {};

TEST_P(TeamPageMalformed, FailsNamingTheKey)
{
    expectFormatError(GetParam(), [](const JsonValue &v) { TeamPageData::fromJson(v); });
}

INSTANTIATE_TEST_SUITE_P(TeamPage, TeamPageMalformed, testing::ValuesIn(kBadPages), CaseName());

} // namespace

} // namespace tarvolin
