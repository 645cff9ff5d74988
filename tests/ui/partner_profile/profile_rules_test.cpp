// The rules of the partner profile editor apart from its views: what makes a draft differ from
// the stored profile, the summaries of the four parts, and the play-time windows (quick sets, the
// window "Add a time" makes, ticking days, the start and end on the grid, the zone label).
#include "ui/partner_profile/profile_parts.h"
#include "ui/partner_profile/window_rules.h"

#include "l10n/l10n.h"

#include "support/named_cases.h"

#include <QLocale>

#include <ostream>

#include <functional>

namespace tarvolin {

// A window prints as its days and minutes.
[[maybe_unused]] static void PrintTo(const PartnerWindow &window, std::ostream *out)
{
    *out << "{";
    for (const std::int64_t day : window.days)
        *out << day << " ";
    *out << window.from << "-" << window.to << "}";
}

namespace {

// Looks the texts up for a fixed English locale, so the expected strings hold on a machine set to
// another language.
const L10n &english()
{
    return lookupL10n(QLocale(QLocale::English));
}

// One comparison: `stored` and `draft` each edit a default profile of their own, and `dirty` says
// whether the two signs must differ.
struct SignCase
{
    const char *name;
    std::function<void(PartnerProfile &)> stored;
    std::function<void(PartnerProfile &)> draft;
    bool dirty;
};

// Blanks around a message don't count, so "  hi " equals "hit" without its t, while order does
// count in languages and games: {"1", "2"} against {"2", "1"} is a change. The zone counts only
// beside windows: 180 against 0 is no change without them and a change with one.
const SignCase kSigns[] = {
    {"blanks_only_message", [](PartnerProfile &) {}, [](PartnerProfile &p) { p.message = "   \n "; }, false},
    {"blanks_around_message", [](PartnerProfile &p) { p.message = "hi"; }, [](PartnerProfile &p) { p.message = "  hi "; }, false},
    {"another_message", [](PartnerProfile &p) { p.message = "hi"; }, [](PartnerProfile &p) { p.message = "hey"; }, true},
    {"languages_in_another_order", [](PartnerProfile &p) { p.languages = {"ru", "en"}; },
     [](PartnerProfile &p) { p.languages = {"en", "ru"}; }, true},
    {"zone_without_windows", [](PartnerProfile &p) { p.zone = "180"; }, [](PartnerProfile &p) { p.zone = "0"; }, false},
    {"zone_with_windows",
     [](PartnerProfile &p) {
         // Both sides hold this same window, so the zone is the one field that can make the signs
         // differ.
         p.windows = {PartnerWindow{.days = {0}, .from = 60, .to = 120}};
         p.zone = "180";
     },
     [](PartnerProfile &p) {
         p.windows = {PartnerWindow{.days = {0}, .from = 60, .to = 120}};
         p.zone = "0";
     },
     true},
    {"company_cleared", [](PartnerProfile &p) { p.company = "duo"; }, [](PartnerProfile &) {}, true},
    {"games_in_another_order", [](PartnerProfile &p) { p.games = {"1", "2"}; }, [](PartnerProfile &p) { p.games = {"2", "1"}; }, true},
};

class ProfileSigns : public testing::TestWithParam<SignCase> {};

TEST_P(ProfileSigns, DifferExactlyWhereAWriteWould)
{
    // The draft starts from defaults, not from a copy of `stored`. An edit that sets nothing
    // therefore stands for empty fields, which is how "company_cleared" turns "duo" into no
    // company.
    PartnerProfile stored, draft;
    GetParam().stored(stored);
    GetParam().draft(draft);
    // Comparing the inequality with the flag fails a case both when a change is missed and when
    // one is reported that isn't there.
    EXPECT_EQ(profileSign(stored) != profileSign(draft), GetParam().dirty);
}

INSTANTIATE_TEST_SUITE_P(PartnerProfile, ProfileSigns, testing::ValuesIn(kSigns), CaseName());

struct SummaryCase
{
    const char *name;
    PartnerProfilePart part;
    std::function<void(PartnerProfile &)> fill;
    const char *english;
};

// An empty part has a sentence of its own. Values of one kind join with commas and the kinds with
// a middle dot; the message is trimmed first, and a language reads by its own name, so "de" gives
// "Deutsch" in the English summary.
const SummaryCase kSummaries[] = {
    {"no_message", PartnerProfilePart::Message, [](PartnerProfile &) {}, "No message"},
    {"message_and_languages", PartnerProfilePart::Message,
     [](PartnerProfile &p) {
         p.message = " Evenings ";
         p.languages = {"en", "de"};
     },
     "Evenings · English, Deutsch"},
    {"no_wishes", PartnerProfilePart::Wishes, [](PartnerProfile &) {}, "None chosen"},
    {"wishes_company_talk", PartnerProfilePart::Wishes,
     [](PartnerProfile &p) {
         p.wishes = {"pace", "friendly"};
         p.company = "duo";
         p.talk = "voice";
     },
     "Similar pace, Friendly · Just two · Voice"},
    {"no_windows", PartnerProfilePart::Time, [](PartnerProfile &) {}, "Not set"},
    {"no_games", PartnerProfilePart::Games, [](PartnerProfile &) {}, "All the games you show"},
    {"three_games", PartnerProfilePart::Games, [](PartnerProfile &p) { p.games = {"1", "2", "3"}; },
     "3 games · not the same as pinned in your profile"},
};

class PartSummaries : public testing::TestWithParam<SummaryCase> {};

TEST_P(PartSummaries, ReadAsTheSettingsListShowsThem)
{
    PartnerProfile profile;
    GetParam().fill(profile);
    EXPECT_EQ(partnerPartValue(english(), "en_US", profile, GetParam().part), QString::fromUtf8(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(PartnerProfile, PartSummaries, testing::ValuesIn(kSummaries), CaseName());

// Days count from Monday as 0, so the weekend is 5 and 6. Times are minutes after midnight, 1140
// being 19:00, and a `to` below `from` ends on the next day.
PartnerWindow window(QList<std::int64_t> days, std::int64_t from, std::int64_t to)
{
    return PartnerWindow{.days = std::move(days), .from = from, .to = to};
}

struct WindowCase
{
    const char *name;
    // Held as a function so that the rule runs inside the test, not while the table is being
    // built.
    std::function<PartnerWindow()> result;
    PartnerWindow expected;
};

// A new window takes Friday, then Saturday once Friday is held, and Friday again when no day is
// free. Unticking the last day is refused. Start and end may not meet: a start moved onto the end
// at 1260 pushes the end an hour on to 1320, and an end put on the start at 1410 goes to 1470,
// which wraps past 1440 to 30.
const WindowCase kWindows[] = {
    {"weekdays", [] { return quickWindows(QuickSet::Weekdays).value(0); }, window({0, 1, 2, 3, 4}, 1140, 1380)},
    {"weekends", [] { return quickWindows(QuickSet::Weekends).value(0); }, window({5, 6}, 840, 1380)},
    {"first_new_is_friday", [] { return newWindow({}); }, window({4}, 1200, 1380)},
    {"after_friday_saturday", [] { return newWindow({window({4}, 0, 60)}); }, window({5}, 1200, 1380)},
    {"every_day_held_friday", [] { return newWindow({window({0, 1, 2, 3, 4, 5, 6}, 0, 60)}); }, window({4}, 1200, 1380)},
    {"only_day_stays", [] { return withDay(window({4}, 1200, 1380), 4); }, window({4}, 1200, 1380)},
    {"days_sorted", [] { return withDay(withDay(window({4}, 1200, 1380), 6), 0); }, window({0, 4, 6}, 1200, 1380)},
    {"second_day_unticks", [] { return withDay(window({4, 5}, 1200, 1380), 4); }, window({5}, 1200, 1380)},
    {"start_on_end_pushes_it", [] { return withStart(window({4}, 1200, 1260), 1260); }, window({4}, 1260, 1320)},
    {"end_on_start_wraps", [] { return withEnd(window({4}, 1410, 1380), 1410); }, window({4}, 1410, 30)},
    {"end_past_midnight", [] { return withEnd(window({4}, 1320, 1380), 120); }, window({4}, 1320, 120)},
};

class WindowEdits : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowEdits, GiveTheWindowTheEditorStores)
{
    EXPECT_EQ(GetParam().result(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PlayTimes, WindowEdits, testing::ValuesIn(kWindows), CaseName());

TEST(PlayTimes, AnyTimeEmptiesTheListAndTheZoneReadsWithItsSign)
{
    EXPECT_TRUE(quickWindows(QuickSet::AnyTime).isEmpty());
    EXPECT_EQ(zoneLabel(0), "UTC+00:00");
    EXPECT_EQ(zoneLabel(180), "UTC+03:00");
    // The sign is U+2212, not the ASCII hyphen. Hours and minutes come from the size of the
    // offset: 330 is 5 h 30 min, where rounding -330 down would give 6 hours.
    EXPECT_EQ(zoneLabel(-330), QStringLiteral("UTC") + QChar(0x2212) + "05:30");
}

TEST(PartnerProfile, ToggledAddsAtTheEndAndRemovesInPlace)
{
    EXPECT_EQ(toggled({"ru", "en"}, "de"), (QStringList{"ru", "en", "de"}));
    EXPECT_EQ(toggled({"ru", "en", "de"}, "en"), (QStringList{"ru", "de"}));
}

} // namespace

} // namespace tarvolin
