// The partner records that read and write their own JSON: the profile with its wishes, key order
// and zone rule, copies that clear or keep, play windows, saved people, and the enumerations read
// strictly.
#include "api/models/partner_records.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The text must be a complete JSON document. Exceptions are left to the caller.
PartnerProfile profileOf(const char *json)
{
    return PartnerProfile::fromJson(JsonValue::parse(json));
}

TEST(PartnerProfile, ReadsWithItsDefaultsAndKeepsOnlyProfileWishes)
{
    // No key is required: an empty object gives the same profile as default construction.
    EXPECT_EQ(profileOf("{}"), PartnerProfile{});
    const PartnerProfile read = profileOf(
        R"({"message":"Hi","languages":["ru","en"],"wishes":["friendly","goal","pace","friendly"],)"
        R"("games":["g1"],"company":"duo","talk":"voice","zone":"180","show_traits":true,)"
        R"("windows":[{"days":[5,6],"from":1320,"to":120},{}]})");
    // The name goal is dropped because it is not a wish of the profile. Order and repeats stay, so
    // friendly, goal, pace, friendly becomes friendly, pace, friendly.
    EXPECT_EQ(read.wishes, (QStringList{"friendly", "pace", "friendly"}));
    EXPECT_EQ(read.company, "duo");
    EXPECT_TRUE(read.showTraits);
    ASSERT_EQ(read.windows.size(), 2);
    // The start may be larger than the end: 1320 and 120 are kept as given, neither swapped nor
    // refused.
    EXPECT_EQ(read.windows[0], (PartnerWindow{.days = {5, 6}, .from = 1320, .to = 120}));
    EXPECT_EQ(read.windows[1], PartnerWindow{});
    // Written back in the server's key order, and read again the same.
    const QByteArray written = read.toJson(7).toJson();
    // The comparison is of exact bytes, so key order and spacing count. The empty window from the
    // input is written out in full with its defaults.
    EXPECT_EQ(written, R"({"version":7,"message":"Hi","languages":["ru","en"],"company":"duo","talk":"voice",)"
                       R"("wishes":["friendly","pace","friendly"],"show_traits":true,"zone":"180",)"
                       R"("windows":[{"days":[5,6],"from":1320,"to":120},{"days":[],"from":0,"to":0}],"games":["g1"]})");
    // The version is an argument of toJson and no part of the profile, so the 7 in the text does
    // not disturb the equality.
    EXPECT_EQ(PartnerProfile::fromJson(JsonValue::parse(written)), read);
    // A value of the wrong kind does not throw for this key; it reads as false.
    EXPECT_EQ(profileOf(R"({"show_traits":"yes"})").showTraits, false);
}

struct WrittenCase
{
    const char *name;
    PartnerProfile profile;
    const char *json;
};

// Unset company and talk are left out, while empty lists are still written. A message of spaces
// only trims to nothing and loses its key. The zone depends on the windows: with a window and no
// zone it is written as null, and without windows even a set zone such as -300 is left out.
const WrittenCase kWritten[] = {
    {"blank_message_no_windows", PartnerProfile{.message = "   "},
     R"({"version":1,"languages":[],"wishes":[],"show_traits":false,"windows":[],"games":[]})"},
    {"window_without_zone", PartnerProfile{.message = " Evenings ", .windows = {PartnerWindow{.days = {0}, .from = 60, .to = 120}}},
     R"({"version":1,"message":"Evenings","languages":[],"wishes":[],"show_traits":false,"zone":null,)"
     R"("windows":[{"days":[0],"from":60,"to":120}],"games":[]})"},
    {"zone_without_windows", PartnerProfile{.zone = "-300"},
     R"({"version":1,"languages":[],"wishes":[],"show_traits":false,"windows":[],"games":[]})"},
};

class PartnerProfileWritten : public testing::TestWithParam<WrittenCase>
{
};

TEST_P(PartnerProfileWritten, TrimsTheMessageAndWritesTheZoneOnlyWithWindows)
{
    EXPECT_EQ(GetParam().profile.toJson(1).toJson(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(PartnerProfile, PartnerProfileWritten, testing::ValuesIn(kWritten), CaseName());

TEST(PartnerProfile, ACopyClearsCompanyAndTalkOnlyWhenAskedTo)
{
    const PartnerProfile profile{.company = "duo", .talk = "text", .zone = "60"};
    // An empty optional given for company is a change to no value. Not naming the field at all
    // means keep, which is why talk survives.
    const PartnerProfile cleared = profile.copyWith({.company = std::optional<QString>()});
    EXPECT_EQ(cleared.company, std::nullopt);
    EXPECT_EQ(cleared.talk, "text");
    // For the zone, std::nullopt stands for no change, unlike the empty optional given for company
    // above.
    const PartnerProfile kept = profile.copyWith({.zone = std::nullopt, .showTraits = true});
    EXPECT_EQ(kept.zone, "60");
    EXPECT_TRUE(kept.showTraits);
    EXPECT_EQ(profile.copyWith({.talk = QString("voice")}).talk, "voice");
}

TEST(PartnerPerson, NeedsItsIdsAndDefaultsTheRest)
{
    const PartnerPerson person = PartnerPerson::fromJson(JsonValue::parse(R"({"id":"p1","player_id":"7"})"));
    EXPECT_EQ(person.name, "");
    EXPECT_EQ(person.avatarUrl, std::nullopt);
    // The id of the player is required and must be text: leaving it out and giving the number 7
    // both throw.
    EXPECT_THROW(PartnerPerson::fromJson(JsonValue::parse(R"({"id":"p1"})")), FormatError);
    EXPECT_THROW(PartnerPerson::fromJson(JsonValue::parse(R"({"id":"p1","player_id":7})")), FormatError);
}

TEST(PartnerEnums, ReadEveryNameExactlyAndNothingElse)
{
    // Walks the table of names itself, so a name added there is covered without a change here.
    // Reading a name and writing the value back must give the same name.
    for (const std::string_view name : PartnerNames<OfferState>::names) {
        // A string_view need not end in a zero byte, so the length is passed along with the data.
        const JsonValue v = JsonValue::parse("\"" + QByteArray(name.data(), qsizetype(name.size())) + "\"");
        EXPECT_EQ(partnerName(partnerValue<OfferState>(v)), QLatin1String(name));
    }
    EXPECT_EQ(partnerValue<Availability>(JsonValue::parse(R"("now")")), Availability::Now);
    // Text outside the table throws UnknownName, and letter case counts as part of a name. A value
    // that is not text, such as 1, throws FormatError instead.
    EXPECT_THROW(partnerValue<OfferState>(JsonValue::parse(R"("no_access")")), UnknownName);
    EXPECT_THROW(partnerValue<InviteState>(JsonValue::parse(R"("Sent")")), UnknownName);
    EXPECT_THROW(partnerValue<AskState>(JsonValue::parse("1")), FormatError);
    EXPECT_TRUE(isActive(InviteState::Playing));
    EXPECT_FALSE(isActive(InviteState::Finished));
}

} // namespace

} // namespace tarvolin
