/*
 * Checks that text written as a JSON string or member name parses back unchanged, and that written
 * objects keep their members in the order given.
 */
#include "state/json_text.h"

#include "api/json_value.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *name;
    QString text;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the struct's bytes.
void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

const TextCase kTexts[] = {
    {"plain", "12345"},
    {"quotes_and_backslashes", R"(say "hi" \ C:\path\)"},
    {"control_characters", QString("a\nb\rc\td") + QChar(0x01) + QChar(0x1f)},
    {"unicode", QString::fromUtf8("ключ 😀 ✓")},
    {"empty", ""},
};

class JsonText : public testing::TestWithParam<TextCase> {};

TEST_P(JsonText, ReadsBackAsWritten)
{
    const QString &text = GetParam().text;
    EXPECT_EQ(JsonValue::parse(jsonString(text)).text(), text);
    // Member values are inserted as raw JSON, so "1" becomes a number and text has to pass through
    // jsonString first; names are escaped by jsonObject itself.
    const JsonValue object = JsonValue::parse(jsonObject({{text, "1"}, {"a", jsonString(text)}}));
    EXPECT_EQ(object[text.toStdString()].integer(), 1);
    EXPECT_EQ(object["a"].text(), text);
}

INSTANTIATE_TEST_SUITE_P(JsonText, JsonText, testing::ValuesIn(kTexts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JsonText, KeepsTheOrderOfMembers)
{
    EXPECT_EQ(jsonObject({{"b", "1"}, {"a", "[2]"}, {"c", "{}"}}), R"({"b":1,"a":[2],"c":{}})");
    EXPECT_EQ(jsonObject({}), "{}");
}

} // namespace
