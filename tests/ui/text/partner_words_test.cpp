// The partner words in both languages: traits, talk, company and languages, the times of day and
// the week, and the days in words with the locales' short day names.
#include "ui/text/partner_words.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// One table serves traitWord, talkWord and companyWord because all three take the words of a
// language and a stored code; the row says which to call through its function pointer.
struct WordCase
{
    const char *name;
    QString (*word)(const L10n &, const QString &);
    const char *code;
    const char16_t *english;
    const char16_t *russian;
};

// A code without words of its own comes back unchanged in both languages, as "fast" and "signs"
// do.
const WordCase kWords[] = {
    {"trait_reliable", &traitWord, "reliable", u"Keeps agreements", u"Соблюдает договорённости"},
    {"trait_goal_beyond_the_wishes", &traitWord, "goal", u"Same goal", u"Та же цель"},
    {"trait_unlisted", &traitWord, "fast", u"fast", u"fast"},
    {"talk_either", &talkWord, "either", u"Either", u"Как удобно"},
    {"talk_unlisted", &talkWord, "signs", u"signs", u"signs"},
    {"company_small", &companyWord, "small", u"3–4 people", u"3–4 человека"},
    {"company_any", &companyWord, "any", u"Doesn't matter", u"Неважно"},
};

// The TEST cases below share this name but not this fixture, so GetParam() works only in the
// TEST_P body.
class PartnerWords : public testing::TestWithParam<WordCase>
{
};

TEST_P(PartnerWords, ReadInTheInterfaceLanguage)
{
    const WordCase &c = GetParam();
    EXPECT_EQ(c.word(L10nEn::instance(), c.code), QString::fromUtf16(c.english));
    EXPECT_EQ(c.word(L10nRu::instance(), c.code), QString::fromUtf16(c.russian));
}

INSTANTIATE_TEST_SUITE_P(PartnerWords, PartnerWords, testing::ValuesIn(kWords), CaseName());

// No L10n is passed, so the interface language cannot change the result. A code without a known
// name, here "sv", is returned as it is.
TEST(PartnerWords, LanguagesGoByTheirOwnNames)
{
    EXPECT_EQ(languageWord("de"), "Deutsch");
    EXPECT_EQ(languageWord("ko"), u"한국어");
    EXPECT_EQ(languageWord("ru"), u"Русский");
    EXPECT_EQ(languageWord("sv"), "sv");
}

// hm counts minutes within one day: 1500 - 1440 = 60 reads "01:00", and 1440 reads "00:00". weekHm
// keeps 1440 as "24:00", so the end of a day differs from its start.
TEST(PartnerWords, TimesOfDayWrapAndTheWeekChartsDoNot)
{
    EXPECT_EQ(hm(0), "00:00");
    EXPECT_EQ(hm(59), "00:59");
    EXPECT_EQ(hm(1290), "21:30");
    EXPECT_EQ(hm(1440), "00:00");
    EXPECT_EQ(hm(1500), "01:00");
    EXPECT_EQ(weekHm(1440), "24:00");
    EXPECT_EQ(weekHm(75), "01:15");
    // The window starts later than it ends (1320 is 22:00, 120 is 02:00), which means it runs over
    // midnight. Both ends are written as they are.
    EXPECT_EQ(spanWord(PartnerWindow{.from = 1320, .to = 120}), u"22:00–02:00");
}

struct DaysCase
{
    const char *name;
    // Days run from 0 for Monday to 6 for Sunday.
    QList<std::int64_t> days;
    const char16_t *english;
    const char16_t *russian;
};

// The set of days decides, not their order or number: {4, 3, 2, 1, 0, 0} has six entries and is
// still "Weekdays", while {0, 1, 2, 3, 5} has five and is listed by name. Listed names follow the
// week, so {2, 0} gives "Mon, Wed".
const DaysCase kDays[] = {
    {"every_day", {6, 5, 4, 3, 2, 1, 0}, u"Every day", u"Каждый день"},
    {"weekdays", {0, 1, 2, 3, 4}, u"Weekdays", u"Будни"},
    {"weekdays_repeated", {4, 3, 2, 1, 0, 0}, u"Weekdays", u"Будни"},
    {"five_not_weekdays", {0, 1, 2, 3, 5}, u"Mon, Tue, Wed, Thu, Sat", u"Пн, Вт, Ср, Чт, Сб"},
    {"weekends", {6, 5}, u"Weekends", u"Выходные"},
    {"saturday", {5}, u"Sat", u"Сб"},
    {"monday_wednesday", {2, 0}, u"Mon, Wed", u"Пн, Ср"},
    {"none", {}, u"", u""},
};

class PartnerDays : public testing::TestWithParam<DaysCase>
{
};

TEST_P(PartnerDays, ReadAsAWholeOrAsShortNames)
{
    const DaysCase &c = GetParam();
    EXPECT_EQ(daysWord(L10nEn::instance(), "en", c.days), QString::fromUtf16(c.english));
    EXPECT_EQ(daysWord(L10nRu::instance(), "ru", c.days), QString::fromUtf16(c.russian));
}

INSTANTIATE_TEST_SUITE_P(PartnerWords, PartnerDays, testing::ValuesIn(kDays), CaseName());

// Windows keep the order they are given in, here the weekend before Monday. Each one is its
// daysWord text, a space and its span: 1200 to 1380 is 20:00–23:00.
TEST(PartnerWords, TheWeekReadsEveryWindowOrNotSet)
{
    const QList<PartnerWindow> windows{PartnerWindow{.days = {5, 6}, .from = 1200, .to = 1380},
                                       PartnerWindow{.days = {0}, .from = 1320, .to = 60}};
    EXPECT_EQ(weekWord(L10nEn::instance(), "en", windows), u"Weekends 20:00–23:00, Mon 22:00–01:00");
    EXPECT_EQ(weekWord(L10nRu::instance(), "ru", windows), u"Выходные 20:00–23:00, Пн 22:00–01:00");
    // No windows at all gives words of its own, unlike daysWord, where no days give an empty text.
    EXPECT_EQ(weekWord(L10nEn::instance(), "en", {}), "Not set");
    EXPECT_EQ(weekWord(L10nRu::instance(), "ru", {}), u"Не указано");
}

} // namespace

} // namespace tarvolin
