// How long a call lasted, in whole minutes and hours cut toward zero, in both languages.
#include "ui/chat/call_line.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// Runs each duration of a table through call_line::callLength twice, under English and under
// Russian, and compares the whole text. The language is a setting shared by the process, so it is
// set before each L10n::of() and reset when the test object goes.
struct LengthCase {
    const char *name;
    std::chrono::milliseconds duration;
    const char16_t *english;
    const char16_t *russian;
};

// The rows sit on both sides of each boundary: 5 min 59 s is 359 s and gives 5 whole minutes, 59
// min 59 s is still 59 min, and 60 min turns to hours with the 0 min written out. Hours do not
// roll into days.
const LengthCase kLengths[] = {
    {"nothing", 0ms, u"less than a minute", u"меньше минуты"},
    {"fifty_nine_seconds", 59s, u"less than a minute", u"меньше минуты"},
    {"one_minute", 60s, u"1 min", u"1 мин"},
    {"five_minutes_fifty_nine", 5min + 59s, u"5 min", u"5 мин"},
    {"just_under_an_hour", 59min + 59s, u"59 min", u"59 мин"},
    {"exactly_an_hour", 60min, u"1 h 0 min", u"1 ч 0 мин"},
    {"sixty_one_minutes", 61min, u"1 h 1 min", u"1 ч 1 мин"},
    {"twenty_five_hours", 25h, u"25 h 0 min", u"25 ч 0 мин"},
    {"negative_clock_skew", -5s, u"less than a minute", u"меньше минуты"},
};

class CallLength : public testing::TestWithParam<LengthCase>
{
protected:
    // In the destructor the reset also happens after a failed expectation.
    ~CallLength() override { ActiveLanguage::instance().setStoredLocale({}); }
};

TEST_P(CallLength, InBothLanguages)
{
    const LengthCase &row = GetParam();
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    EXPECT_EQ(call_line::callLength(L10n::of(), row.duration), QString::fromUtf16(row.english));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(call_line::callLength(L10n::of(), row.duration), QString::fromUtf16(row.russian));
}

INSTANTIATE_TEST_SUITE_P(Chat, CallLength, testing::ValuesIn(kLengths), CaseName());

} // namespace

} // namespace tarvolin
