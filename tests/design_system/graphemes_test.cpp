// Counting and limiting text by what a reader sees as one character.
#include "design_system/graphemes.h"

#include "support/named_cases.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// `firstTwo` is the prefix expected for a limit of two, which is the whole text when it has no
// more than two visible characters.
struct CountCase {
    const char *name;
    const char16_t *text;
    int count;
    const char16_t *firstTwo;
};

// The expected counts are far below the number of UTF-16 units. In `family_emoji`, three people
// joined by U+200D make one character, and "a" and "b" bring the count to 3; the prefix of two
// keeps the whole family and the "a".
const CountCase kCounts[] = {
    {"empty", u"", 0, u""},
    {"latin", u"abc", 3, u"ab"},
    {"cyrillic", u"Привет", 6, u"Пр"},
    {"combining_accent", u"e\u0301e", 2, u"e\u0301e"},
    {"flag", u"\U0001F1F7\U0001F1FAx", 2, u"\U0001F1F7\U0001F1FAx"},
    {"family_emoji", u"\U0001F468\u200D\U0001F469\u200D\U0001F467ab", 3, u"\U0001F468\u200D\U0001F469\u200D\U0001F467a"},
    {"skin_tone", u"\U0001F44B\U0001F3FD!", 2, u"\U0001F44B\U0001F3FD!"},
    {"crlf", u"a\r\nb", 3, u"a\r\n"},
    // Next to Indic letters the system's boundaries fall inside surrogate pairs.
    {"emoji_then_devanagari", u"\U0001F600\u0915", 2, u"\U0001F600\u0915"},
    {"devanagari_then_emoji", u"\u0915\U0001F600x", 3, u"\u0915\U0001F600"},
    {"emoji_then_devanagari_vowel_sign", u"\U0001F600\u0915\u093F!", 3, u"\U0001F600\u0915\u093F"},
    {"emoji_then_many_devanagari", u"\U0001F600\u0915\u0915\u0915\u0915\u0915\u0915", 7, u"\U0001F600\u0915"},
};

class Graphemes : public testing::TestWithParam<CountCase> {};

TEST_P(Graphemes, CountAsReadersSeeThem)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(graphemeCount(c.text), c.count);
    EXPECT_EQ(firstGraphemes(c.text, 2), c.firstTwo);
}

TEST_P(Graphemes, PrefixesNeverEndInsideASurrogatePair)
{
    const QString text = QString::fromUtf16(GetParam().text);
    // Tries each length from nothing up to the whole text. Counting the prefix again must give n,
    // so a cut that splits a character or drops one is noticed even when no surrogate pair is
    // broken.
    for (int n = 0; n <= GetParam().count; ++n) {
        const QString prefix = firstGraphemes(text, n);
        EXPECT_TRUE(prefix.isEmpty() || !prefix.back().isHighSurrogate()) << n;
        EXPECT_EQ(graphemeCount(prefix), n);
    }
}

INSTANTIATE_TEST_SUITE_P(Text, Graphemes, testing::ValuesIn(kCounts), CaseName());

TEST(GraphemeLimit, LineRefusesTypingAtTheLimitAndCutsLongerText)
{
    QLineEdit field;
    GraphemeLimit::apply(&field, 3);
    QTest::keyClicks(&field, QStringLiteral("abcd"));
    EXPECT_EQ(field.text(), u"abc");
    // With the field full, typing in the middle must be refused too. Cutting the end after the
    // insertion would give "axb" and push out the last letter, and the cursor would have moved.
    field.setCursorPosition(1);
    QTest::keyClicks(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), u"abc");
    EXPECT_EQ(field.cursorPosition(), 1);
    // Each flag is four UTF-16 units but one character, so a limit of 3 keeps two flags and one
    // digit, nine units in all.
    field.setText(QString::fromUtf16(u"\U0001F1F7\U0001F1FA\U0001F1F7\U0001F1FA12345"));
    EXPECT_EQ(field.text(), QString::fromUtf16(u"\U0001F1F7\U0001F1FA\U0001F1F7\U0001F1FA1"));
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("xy"));
    EXPECT_EQ(field.text(), u"xy");
}

TEST(GraphemeLimit, MultiLineFieldCutsAPasteToTheLimit)
{
    QPlainTextEdit field;
    field.setPlainText(QStringLiteral("already too long"));
    // Applying the limit also shortens text that is already in the field, without waiting for an
    // edit.
    GraphemeLimit::apply(&field, 5);
    EXPECT_EQ(field.toPlainText(), u"alrea");
    field.clear();
    // Six accented letters are inserted at once and five remain, each still with its combining
    // accent: ten UTF-16 units under a limit of 5.
    field.insertPlainText(QString::fromUtf16(u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"));
    EXPECT_EQ(field.toPlainText(), QString::fromUtf16(u"e\u0301e\u0301e\u0301e\u0301e\u0301"));
    field.insertPlainText(QStringLiteral("z"));
    EXPECT_EQ(graphemeCount(field.toPlainText()), 5);
}

}  // namespace

} // namespace tarvolin
