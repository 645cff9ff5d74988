/*
 * Checks the JSON writer in two ways: awkward text is written and parsed back through JsonValue,
 * so escaping is judged by what a reader gets, and a small object is compared byte for byte, which
 * fixes the order of members and the lack of spaces.
 */
#include "api/ordered_json.h"

#include "api/json_value.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tarvolin {

namespace {

struct TextCase
{
    const char *name;
    QString text;
};

const TextCase kTexts[] = {
    {"plain", QStringLiteral("12345")},
    {"quotes_and_backslashes", QStringLiteral(R"(say "hi" \ C:\path\)")},
    {"control_characters", QStringLiteral("a\nb\rc\td") + QChar(0x01) + QChar(0x1f)},
    {"unicode", QString::fromUtf8("ключ 😀 ✓")},
    {"empty", QString()},
};

class OrderedJsonText : public testing::TestWithParam<TextCase> {};

TEST_P(OrderedJsonText, ReadsBackAsWritten)
{
    const QString &text = GetParam().text;
    EXPECT_EQ(JsonValue::parse(jsonText(text)).text(), text);
    // The text under test is the key of one member and the value of the other, since both need
    // escaping. No case may be the text "a", which would give the object that key twice.
    const JsonValue object = JsonValue::parse(OrderedJsonObject()
                                                  .insertJson(text, "1")
                                                  .insert(QStringLiteral("a"), text)
                                                  .toJson());
    const std::string key = text.toStdString();
    EXPECT_EQ(object[key].integer(), 1);
    EXPECT_EQ(object["a"].text(), text);
}

INSTANTIATE_TEST_SUITE_P(OrderedJson, OrderedJsonText, testing::ValuesIn(kTexts), CaseName());

TEST(OrderedJson, KeepsTheOrderOfMembers)
{
    // insertJson puts its argument in as it stands, so the list arrives as [2,{}] and not as a
    // quoted string.
    const QByteArray text = OrderedJsonObject()
                                .insert(QStringLiteral("b"), 1)
                                .insertJson(QStringLiteral("a"), jsonList({"2", "{}"}))
                                .insert(QStringLiteral("c"), OrderedJsonObject())
                                .toJson();
    EXPECT_EQ(text, R"({"b":1,"a":[2,{}],"c":{}})");
    EXPECT_EQ(OrderedJsonObject().toJson(), "{}");
}

} // namespace

} // namespace tarvolin
