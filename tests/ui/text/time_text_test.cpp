// The instant of a time token, `relative` with its rounding and unit limits, and `stamp` by style.
#include "ui/text/time_text.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "support/qt_printers.h"
#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// A positive offset lies in the future and a negative one in the past.
struct RelativeCase {
    const char *name;
    qint64 seconds;   // the time minus now
    const char16_t *english;
    const char16_t *russian;
};

// The unit is chosen from the unrounded seconds, then the count is rounded and held below the next
// unit. 90 / 60 = 1.5 gives 2 minutes and 89 / 60 gives 1. 3599 / 60 would round to 60, but the
// hour starts only at 3600, so it stays at 59. A month counts as 30 days (2592000 s) and a year as
// 365. 31535999 s would round to 12 months and is held at 11. The Russian column also covers the
// plural forms, where 21 takes the form of 1.
const RelativeCase kRelative[] = {
    {"same_instant", 0, u"now", u"сейчас"},
    {"44_s_ahead", 44, u"now", u"сейчас"},
    {"44_s_ago", -44, u"now", u"сейчас"},
    {"45_s_ahead", 45, u"in 1 minute", u"через 1 минуту"},
    {"45_s_ago", -45, u"1 minute ago", u"1 минуту назад"},
    {"90_s_rounds_half_up", 90, u"in 2 minutes", u"через 2 минуты"},
    {"89_s_rounds_down", -89, u"1 minute ago", u"1 минуту назад"},
    {"5_minutes", -300, u"5 minutes ago", u"5 минут назад"},
    {"3599_s_capped_at_59", 3599, u"in 59 minutes", u"через 59 минут"},
    {"one_hour", 3600, u"in 1 hour", u"через 1 час"},
    {"21_hours", -21 * 3600, u"21 hours ago", u"21 час назад"},
    {"86399_s_capped_at_23", 86399, u"in 23 hours", u"через 23 часа"},
    {"one_day", -86400, u"1 day ago", u"1 день назад"},
    {"2591999_s_capped_at_29", 2591999, u"in 29 days", u"через 29 дней"},
    {"one_month", 2592000, u"in 1 month", u"через 1 месяц"},
    {"31535999_s_capped_at_11", -31535999, u"11 months ago", u"11 месяцев назад"},
    {"365_days", 365 * 86400, u"in 1 year", u"через 1 год"},
    {"years_have_no_cap", -150LL * 31536000, u"150 years ago", u"150 лет назад"},
    {"two_years", 2 * 31536000, u"in 2 years", u"через 2 года"},
};

class RelativeTimes : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeTimes, RoundAndCapTheirUnitInBothLanguages)
{
    // A fixed now keeps the result independent of the clock; only the difference between the two
    // times counts.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    const QDateTime time = now.addSecs(GetParam().seconds);
    EXPECT_EQ(relative(L10nEn::instance(), time, now), QString::fromUtf16(GetParam().english));
    EXPECT_EQ(relative(L10nRu::instance(), time, now), QString::fromUtf16(GetParam().russian));
}

INSTANTIATE_TEST_SUITE_P(Times, RelativeTimes, testing::ValuesIn(kRelative),
                         CaseName());

// 44.999 s is cut to 44 and stays "now"; rounded to 45 it would already read "in 1 minute".
TEST(RelativeTimes, DropFractionsOfASecond)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(relative(L10nEn::instance(), now.addMSecs(44'999), now), "now");
    EXPECT_EQ(relative(L10nEn::instance(), now.addMSecs(-45'001), now), "1 minute ago");
}

// The limit is 8640000000000 s either way, which is 100000000 days of 86400 s, and the limit
// itself still counts. One second more gives no value. Neither does empty text, nor digits with a
// letter behind them: "12a" is not read as 12.
TEST(TokenTime, HoldsOnlyInstantsADateCanHold)
{
    EXPECT_EQ(tokenTime(u"0"), QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    EXPECT_EQ(tokenTime(u"-5")->toSecsSinceEpoch(), -5);
    EXPECT_EQ(tokenTime(u"8640000000000")->toSecsSinceEpoch(), 8'640'000'000'000);
    EXPECT_EQ(tokenTime(u"-8640000000000")->toSecsSinceEpoch(), -8'640'000'000'000);
    EXPECT_FALSE(tokenTime(u"8640000000001"));
    EXPECT_FALSE(tokenTime(u"-9999999999999"));
    EXPECT_FALSE(tokenTime(u""));
    EXPECT_FALSE(tokenTime(u"12a"));
}

// There is no name here because the rows run in a loop inside one test; the style streamed after
// each check tells which row failed.
struct StampCase {
    char style;
    const char16_t *english;
    const char16_t *russian;
};

TEST(Stamp, WritesEachStyleForTheLanguage)
{
    // Local noon of a known day, whatever zone the machine is in.
    const QDateTime time(QDate(2026, 3, 5), QTime(9, 7, 30));
    // An unknown style, here 'x', is written like 'f'. The Russian long dates have U+202F, a
    // narrow no-break space, before "г.", so comparing with an ordinary space would fail.
    const StampCase cases[] = {
        {'t', u"09:07", u"09:07"},
        {'T', u"09:07:30", u"09:07:30"},
        {'d', u"3/5/2026", u"05.03.2026"},
        {'D', u"March 5, 2026", u"5 марта 2026\u202Fг."},
        {'F', u"Thursday, March 5, 2026 09:07", u"четверг, 5 марта 2026\u202Fг. 09:07"},
        {'f', u"March 5, 2026 09:07", u"5 марта 2026\u202Fг. 09:07"},
        {'x', u"March 5, 2026 09:07", u"5 марта 2026\u202Fг. 09:07"},
    };
    for (const StampCase &c : cases) {
        EXPECT_EQ(stamp(L10nEn::instance(), time, QChar(c.style)), QString::fromUtf16(c.english)) << c.style;
        EXPECT_EQ(stamp(L10nRu::instance(), time, QChar(c.style)), QString::fromUtf16(c.russian)) << c.style;
    }
    // Style R depends on the fourth argument, the current time. Here it is 120 s before the
    // stamped time, which therefore lies two minutes ahead.
    EXPECT_EQ(stamp(L10nEn::instance(), time, u'R', time.addSecs(-120)), "in 2 minutes");
}

// The instant stays the same while the zone changes between calls, so stamp has to convert anew on
// each call. Noon UTC is 21:00 in Tokyo (+9) and 02:00 in Honolulu (-10).
TEST(Stamp, FollowsTheZoneTheMachineMovesTo)
{
    const QDateTime noon(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(stamp(L10nEn::instance(), noon, u't'), "12:00");
    EXPECT_EQ(stamp(L10nRu::instance(), noon, u'D'), QString::fromUtf16(u"5 марта 2026\u202Fг."));
    zone.change("Asia/Tokyo");
    EXPECT_EQ(stamp(L10nEn::instance(), noon, u't'), "21:00");
    zone.change("Pacific/Honolulu");
    EXPECT_EQ(stamp(L10nEn::instance(), noon, u't'), "02:00");
    EXPECT_EQ(stamp(L10nRu::instance(), noon, u'D'), QString::fromUtf16(u"5 марта 2026\u202Fг."));
    // Three hours earlier is 09:00 UTC, which is 23:00 of the day before in Honolulu, so the date
    // changes too.
    EXPECT_EQ(stamp(L10nEn::instance(), noon.addSecs(-3 * 3600), u'D'), "March 4, 2026");
}

}  // namespace

} // namespace tarvolin
