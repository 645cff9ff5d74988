#include "api/json_value.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonValue, ReadsKindsStrictly)
{
    const JsonValue doc = JsonValue::parse(R"({"i":5,"r":5.0,"e":1e3,"t":"é","b":true,"n":null,"l":[1,2],"o":{"k":"v"}})");
    EXPECT_EQ(doc["i"].integer(), 5);
    EXPECT_THROW(doc["r"].integer(), FormatError);
    EXPECT_EQ(doc["r"].truncated(), 5);
    EXPECT_DOUBLE_EQ(doc["e"].real(), 1000.0);
    EXPECT_EQ(doc["t"].text(), QStringLiteral("é"));
    EXPECT_TRUE(doc["b"].flag());
    EXPECT_TRUE(doc["n"].isNull());
    EXPECT_TRUE(doc["missing"].isAbsent());
    EXPECT_EQ(doc["n"].textOr(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_THROW(doc["i"].textOr(QStringLiteral("x")), FormatError);
    EXPECT_EQ(doc["l"].size(), 2u);
    EXPECT_EQ(doc["o"]["k"].text(), QStringLiteral("v"));
    EXPECT_TRUE(doc["n"].items().empty());
}

TEST(JsonValue, NamesThePathOfAFailure)
{
    const JsonValue doc = JsonValue::parse(R"({"members":[{"user":{"id":"1"}},{"user":{"id":2}}]})");
    std::string path;
    try {
        for (const JsonValue member : doc["members"].items())
            member["user"]["id"].text();
    } catch (const FormatError &error) {
        path = error.path();
    }
    EXPECT_EQ(path, "members[1].user.id");
}

TEST(JsonValue, NamesTheKeyThatIsMissing)
{
    const JsonValue doc = JsonValue::parse(R"({"members":[{"user":{}}]})");
    std::string path;
    try {
        for (const JsonValue member : doc["members"].items())
            member["user"]["id"].text();
    } catch (const FormatError &error) {
        path = error.path();
    }
    EXPECT_EQ(path, "members[0].user.id");
}

TEST(JsonValue, RejectsBadInput)
{
    for (const char *bad : {"", "{", "{\"a\":}", "\xff\xfe", "{\"a\":\"\xc3\x28\"}", "[1,]"})
        EXPECT_THROW(JsonValue::parse(bad), FormatError) << bad;
}

TEST(JsonValue, ValuesOutliveTheirParents)
{
    JsonValue kept;
    {
        const JsonValue doc = JsonValue::parse(R"({"a":{"b":"text"}})");
        kept = doc["a"]["b"];
    }
    EXPECT_EQ(kept.text(), QStringLiteral("text"));
    EXPECT_EQ(kept.path(), "a.b");
}

} // namespace
