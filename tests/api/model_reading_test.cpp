/*
 * Checks the basic readers behind the JSON models: id ordering, ISO time texts and typed lists.
 * The time table feeds one loop, which picks its checks from two fields of the row. The later
 * tests start from parsed JSON and tell apart a missing value, which the optional and list readers
 * accept, from one of the wrong type, which throws FormatError.
 */
#include "api/models/model_reading.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

TEST(CompareIds, OrdersByLengthThenText)
{
    // Plain text order would put "9" after "10"; sorting the shorter text first gives numeric
    // order for ids without leading zeros.
    EXPECT_LT(compareIds(u"9", u"10"), 0);
    EXPECT_GT(compareIds(u"10", u"9"), 0);
    EXPECT_LT(compareIds(u"0", u"1"), 0);
    EXPECT_EQ(compareIds(u"42", u"42"), 0);
    EXPECT_LT(compareIds(u"19", u"20"), 0);
}

struct TimeCase {
    const char *text;
    const char *utc;   // expected instant in UTC, or nullptr when the text must not read
    bool local;
};

// An offset is taken out to reach UTC: 05:06:07-0130 becomes 06:36:07Z. Texts with no zone read as
// local time, so their instant depends on the machine and the row can't name one.
const TimeCase kTimes[] = {
    {"2026-03-04T05:06:07Z", "2026-03-04T05:06:07.000Z", false},
    {"2026-03-04T05:06:07.123456Z", "2026-03-04T05:06:07.123Z", false},
    {"2026-03-04 05:06Z", "2026-03-04T05:06:00.000Z", false},
    {"2026-03-04T05:06:07+03:00", "2026-03-04T02:06:07.000Z", false},
    {"2026-03-04T05:06:07-0130", "2026-03-04T06:36:07.000Z", false},
    {"2026-03-04T05:06:07+02", "2026-03-04T03:06:07.000Z", false},
    {"2026-03-04T05:06:07", nullptr, true},
    {"2026-03-04", nullptr, true},
    {"2026-02-30T00:00:00Z", nullptr, false},
    {"2026-03-04T25:00:00Z", nullptr, false},
    {"2026-03-04T05:06:07.Z", nullptr, false},
    {"2026-03-04T05:06:07Zjunk", nullptr, false},
    {"04.03.2026", nullptr, false},
    {"", nullptr, false},
};

TEST(ModelTime, ReadsIsoTexts)
{
    for (const TimeCase &c : kTimes) {
        const auto parsed = model::parseTime(c.text);
        // Must be tested before utc: local rows have a null utc too, and would otherwise be
        // expected to fail.
        if (c.local) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.text;
        } else if (c.utc) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(model::isoTime(*parsed), QString::fromLatin1(c.utc)) << c.text;
        } else {
            EXPECT_FALSE(parsed) << c.text;
        }
    }
}

TEST(ModelTime, RequiredAndOptional)
{
    const JsonValue doc = JsonValue::parse(R"({"t":"2026-01-01T00:00:00Z","bad":"soon","n":null,"i":5})");
    EXPECT_TRUE(model::time(doc["t"]).isValid());
    EXPECT_THROW(model::time(doc["bad"]), FormatError);
    EXPECT_THROW(model::time(doc["n"]), FormatError);
    // Null counts as absent here, though the required reader above refuses it.
    EXPECT_FALSE(model::optTime(doc["n"]));
    EXPECT_FALSE(model::optTime(doc["missing"]));
    EXPECT_THROW(model::optTime(doc["i"]), FormatError);
}

struct Item {
    QString id;
    static Item fromJson(const JsonValue &v) { return {v["id"].text()}; }
};

TEST(ModelLists, ReadStrictly)
{
    const JsonValue doc = JsonValue::parse(
        R"({"items":[{"id":"1"},{"id":"2"}],"mixed":[{"id":"1"},3],"ids":["1","2"],"badIds":["1",2],"text":"x"})");
    EXPECT_EQ(model::list<Item>(doc["items"]).size(), 2);
    EXPECT_TRUE(model::list<Item>(doc["missing"]).isEmpty());
    EXPECT_THROW(model::list<Item>(doc["mixed"]), FormatError);
    EXPECT_THROW(model::list<Item>(doc["text"]), FormatError);
    EXPECT_EQ(model::ids(doc["ids"]), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_THROW(model::ids(doc["badIds"]), FormatError);
    EXPECT_TRUE(model::ids(doc["missing"]).isEmpty());
}

} // namespace

} // namespace tarvolin
