// The input rules of the sign-in fields and the reading of the birth date.
#include "ui/sign_in/date_mask.h"
#include "ui/sign_in/text_rules.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

// Found by argument lookup, so it stands beside TextEdit.
inline void PrintTo(const TextEdit &edit, std::ostream *out)
{
    *out << '"' << edit.text.toStdString() << "\" caret " << edit.cursor;
}

namespace {

// The previous text is needed to tell typing from deleting. The edit "12" with the caret at 2
// stays "12" after "1", but becomes "1" after "12.", where the user deleted the dot.
struct MaskCase
{
    const char *name;
    const char *previous;
    TextEdit edit;       // the field after the user's edit, before the mask
    const char *shown;   // the caret always ends up at its end
};

// The digits are kept and the dots are written anew, each only once a digit follows it. Deleting
// the 3 of "12.03.2000" leaves the digits 1202000, shown as "12.02.000". The mask does not judge
// the date: "12.99.03" passes here, and refusing such a month is left to parseDate.
const MaskCase kMasks[] = {
    {"one_digit", "", {"1", 1}, "1"},
    {"two_digits_no_dot_yet", "1", {"12", 2}, "12"},
    {"third_digit_brings_the_dot", "12", {"120", 3}, "12.0"},
    {"fourth_digit", "12.0", {"12.03", 5}, "12.03"},
    {"fifth_digit_brings_the_second_dot", "12.03", {"12.032", 6}, "12.03.2"},
    {"whole_date", "12.03.200", {"12.03.2000", 10}, "12.03.2000"},
    {"ninth_digit_dropped", "12.03.2000", {"12.03.20001", 11}, "12.03.2000"},
    {"typed_dot_dropped_and_placed_again", "12", {"12.", 3}, "12"},
    {"letters_dropped", "12.0", {"12.0x", 5}, "12.0"},
    {"pasted_date_with_slashes", "", {"05/03/2001", 10}, "05.03.2001"},
    {"pasted_in_the_middle", "12.03", {"1299.03", 4}, "12.99.03"},
    {"deleting_the_last_digit_drops_its_dot", "12.3", {"12.", 3}, "12"},
    {"deleting_a_dot_keeps_the_digits", "12.03", {"1203", 2}, "12.03"},
    {"deleting_a_trailing_dot_takes_a_digit", "12.", {"12", 2}, "1"},
    {"deleting_in_the_middle", "12.03.2000", {"12.0.2000", 4}, "12.02.000"},
    {"cleared", "12.03", {"", 0}, ""},
};

class DateMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(DateMasks, WriteTheDigitsAsADate)
{
    const MaskCase &c = GetParam();
    const TextEdit result = DateMask::apply(c.previous, c.edit);
    EXPECT_EQ(result.text, c.shown);
    EXPECT_EQ(result.cursor, result.text.size());
}

INSTANTIATE_TEST_SUITE_P(SignIn, DateMasks, testing::ValuesIn(kMasks), CaseName());

struct DateCase
{
    const char *name;
    const char *text;
    QDate date;   // invalid for none
};

// Day and month take one or two digits and the year exactly four. Spaces around the date are
// ignored. The text must also name a real day, so 29 February is read for 2000 and refused for
// 2001. Digits of other scripts are refused.
const DateCase kDates[] = {
    {"whole", "05.03.2001", QDate(2001, 3, 5)},
    {"single_digits", "5.3.2001", QDate(2001, 3, 5)},
    {"spaces_around", " 12.03.2000 ", QDate(2000, 3, 12)},
    {"leap_day", "29.02.2000", QDate(2000, 2, 29)},
    {"no_leap_day", "29.02.2001", {}},
    {"february_31", "31.02.2000", {}},
    {"day_zero", "00.01.2000", {}},
    {"month_13", "10.13.2000", {}},
    {"month_zero", "10.00.2000", {}},
    {"april_31", "31.04.2000", {}},
    {"year_zero", "01.01.0000", {}},
    {"incomplete", "12.03.20", {}},
    {"five_digit_year", "12.03.20000", {}},
    {"three_digit_day", "123.03.2000", {}},
    {"other_separator", "12/03/2000", {}},
    {"empty", "", {}},
    {"other_digits", "١٢.٠٣.٢٠٠٠", {}},
};

class BirthDates : public testing::TestWithParam<DateCase> {};

TEST_P(BirthDates, ReadOnlyDatesThatExist)
{
    const DateCase &c = GetParam();
    // Decoded as UTF-8 because one case holds digits outside ASCII, which Latin-1 would turn into
    // other characters.
    const std::optional<QDate> read = parseDate(QString::fromUtf8(c.text));
    if (c.date.isValid())
        EXPECT_EQ(read, c.date);
    else
        EXPECT_EQ(read, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(SignIn, BirthDates, testing::ValuesIn(kDates), CaseName());

TEST(TextRules, CodeKeepsSixDigitsAndTheCaretAfterTheSameDigits)
{
    // The caret moves back by the characters dropped before it: in "12a3" it stood at 3, behind
    // the letter, and ends at 2. It also never passes the shortened text, as with the seventh
    // digit.
    EXPECT_EQ(keepDigits({"123 456", 7}, 6), (TextEdit{"123456", 6}));
    EXPECT_EQ(keepDigits({"12a3", 3}, 6), (TextEdit{"123", 2}));
    EXPECT_EQ(keepDigits({"1234567", 7}, 6), (TextEdit{"123456", 6}));
    EXPECT_EQ(keepDigits({"x", 1}, 6), (TextEdit{"", 0}));
}

TEST(TextRules, UsernameKeepsItsCharactersInLowerCase)
{
    // Letters are lowered rather than dropped, so the caret stays at 8. In "john doe" the space
    // before the caret goes, and 5 becomes 4. Cyrillic letters are dropped, while the dot and the
    // underscore stay.
    EXPECT_EQ(usernameCharacters({"John.Doe", 8}), (TextEdit{"john.doe", 8}));
    EXPECT_EQ(usernameCharacters({"john doe", 5}), (TextEdit{"johndoe", 4}));
    EXPECT_EQ(usernameCharacters({QStringLiteral(u"ivan_Иван9"), 10}), (TextEdit{"ivan_9", 6}));
    EXPECT_EQ(usernameCharacters({"a-b@c", 5}), (TextEdit{"abc", 3}));
}

} // namespace

} // namespace tarvolin
