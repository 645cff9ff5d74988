// The partner card's and the Partners tab's decisions as tables: the forms by width over the text
// scale, the card's game and its tiles, hours, the week's dates and bars, the time fact, the menu
// of a review, the tab's body and the availability label.
#include "ui/partners/partner_rules.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "ui/text/partner_words.h"

#include "support/qt_printers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace partner_rules;

// Builds the smallest game the rules accept as input. Review ids are the game id followed by an
// index, so game("90", 1) holds one review with the id "900". With the default of 0 the review
// list stays empty, and the review cases below depend on that.
PartnerGame game(const QString &id, int reviews = 0)
{
    PartnerGame out{.gameId = id};
    for (int i = 0; i < reviews; ++i)
        out.reviews.append(PartnerReview{.id = id + QString::number(i)});
    return out;
}

// Ids run from "1" to the count in list order, so an expected tile list can be read as positions:
// "6" is the sixth game. A count of 0 gives an empty list.
QList<PartnerGame> games(int count)
{
    QList<PartnerGame> out;
    for (int i = 1; i <= count; ++i)
        out.append(game(QString::number(i)));
    return out;
}

// Reduces games to their ids in order, so one comparison checks which games are present, how many
// there are and their sequence.
QStringList idsOf(const QList<PartnerGame> &list)
{
    QStringList ids;
    for (const PartnerGame &one : list)
        ids << one.gameId;
    return ids;
}

TEST(PartnerRules, TheCardTakesItsFormFromItsWidthOverTheTextScale)
{
    struct Case
    {
        double w;
        int margin, headGap, blockGap, avatar, nameSize;
        bool headRow, sideBySide;
        int tile;
    };
    // Rows come in pairs around each edge: 299/300, 419/420, 479/480, 599/600 and 839/840. An edge
    // belongs to the wider form. At 300 only sideBySide changes, at 420 the margin and tile, at
    // 480 headRow, at 600 the gaps, avatar and name size, and at 840 the margin and tile again.
    const Case cases[] = {
        {299, 12, 16, 20, 48, 18, false, false, 48}, {300, 12, 16, 20, 48, 18, false, true, 48},
        {419, 12, 16, 20, 48, 18, false, true, 48},  {420, 16, 16, 20, 48, 18, false, true, 52},
        {479, 16, 16, 20, 48, 18, false, true, 52},  {480, 16, 16, 20, 48, 18, true, true, 52},
        {599, 16, 16, 20, 48, 18, true, true, 52},   {600, 16, 20, 24, 64, 24, true, true, 52},
        {839, 16, 20, 24, 64, 24, true, true, 52},   {840, 20, 20, 24, 64, 24, true, true, 56},
    };
    for (const Case &c : cases) {
        const CardForm form = cardForm(c.w);
        // The checks below do not stop at a failure, so the width is attached to each one to tell
        // which row it came from.
        const auto where = testing::Message() << "W " << c.w;
        EXPECT_EQ(form.margin, c.margin) << where;
        EXPECT_EQ(form.headGap, c.headGap) << where;
        EXPECT_EQ(form.blockGap, c.blockGap) << where;
        EXPECT_EQ(form.avatar, c.avatar) << where;
        EXPECT_EQ(form.nameSize, c.nameSize) << where;
        EXPECT_EQ(form.headRow, c.headRow) << where;
        EXPECT_EQ(form.sideBySide, c.sideBySide) << where;
        EXPECT_EQ(form.tile, c.tile) << where;
    }
    // A text scale of 2 on 1,000 px lays out as 500: one row of the head, the smaller avatar.
    EXPECT_EQ(cardWidth(1000, 2.0), 500);
    // 500 falls in the 480 to 599 band, so the head is already one row while the avatar stays at
    // 48. The raw 1,000 px would have given 64.
    EXPECT_TRUE(cardForm(cardWidth(1000, 2.0)).headRow);
    EXPECT_EQ(cardForm(cardWidth(1000, 2.0)).avatar, 48);
    EXPECT_EQ(cardWidth(900, 1.5), 600);
}

TEST(PartnerRules, TheBodyTakesTwoColumnsOnlyWideWithGamesAndWordsBeside)
{
    struct Case
    {
        double w;
        bool games, message, reviews, two;
    };
    // Two columns need all of three things: a width of at least 840, games, and a message or
    // reviews to stand beside them. Either of the last two is enough. The 839 and 840 rows fix the
    // edge, and 839 stays single even with everything present.
    const Case cases[] = {
        {900, true, false, false, false}, {900, true, true, false, true},  {900, true, false, true, true},
        {900, false, true, true, false},  {839, true, true, true, false},  {840, true, true, false, true},
        {500, true, true, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(twoColumns(c.w, c.games, c.message, c.reviews), c.two)
            << c.w << " games " << c.games << " message " << c.message << " reviews " << c.reviews;
    }
}

TEST(PartnerRules, FactsAndGamesChangeFormAtTheirEdges)
{
    // Widths descend through the edges 1100, 600, 420 and 300, each shown with the value just
    // below it. The lower bound belongs to the wider form, so 1100 is OneRow and 1099 is SidesRow.
    const std::pair<double, FactsForm> facts[] = {
        {1100, FactsForm::OneRow}, {1099, FactsForm::SidesRow}, {600, FactsForm::SidesRow},
        {599, FactsForm::SidesEach}, {420, FactsForm::SidesEach}, {419, FactsForm::Lines},
        {300, FactsForm::Lines}, {299, FactsForm::Stacked},
    };
    for (const auto &[w, form] : facts)
        EXPECT_EQ(factsForm(w), form) << w;
    const std::pair<double, GamesForm> tiles[] = {
        {599, GamesForm::Scroll}, {600, GamesForm::Grid}, {839, GamesForm::Grid}, {840, GamesForm::Flow},
    };
    for (const auto &[w, form] : tiles)
        EXPECT_EQ(gamesForm(w), form) << w;
}

TEST(PartnerRules, TheChosenGameAndItsTiles)
{
    Suggestion s;
    s.games = games(8);
    // This game is outside the suggestion's eight and is the only one here with a review, so it
    // serves both the "from all games" row and the reviews check at the end.
    const QList<PartnerGame> more{game("90", 1)};
    struct Case
    {
        const char *name;
        std::optional<QString> picked;
        QString chosen;
        QStringList tiles;
    };
    // Eight games give six tiles. A chosen game beyond the first six takes the last place, so
    // picking "8" gives 1 to 5 and then 8, dropping 6. An id found in neither list falls back to
    // the first game.
    const Case cases[] = {
        {"none picked", std::nullopt, "1", {"1", "2", "3", "4", "5", "6"}},
        {"among the first six", QStringLiteral("6"), "6", {"1", "2", "3", "4", "5", "6"}},
        {"the eighth", QStringLiteral("8"), "8", {"1", "2", "3", "4", "5", "8"}},
        {"from all games", QStringLiteral("90"), "90", {"1", "2", "3", "4", "5", "90"}},
        {"matching none", QStringLiteral("77"), "1", {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Case &c : cases) {
        const std::optional<PartnerGame> chosen = chosenGame(s, more, c.picked);
        // This must stop the test on an empty result, because the next lines dereference it.
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(chosen->gameId, c.chosen) << c.name;
        EXPECT_EQ(idsOf(gameTiles(s.games, *chosen)), c.tiles) << c.name;
    }
    // A suggestion with no games has no chosen game, even when the picked id exists in the other
    // list.
    EXPECT_EQ(chosenGame(Suggestion{}, more, QStringLiteral("90")), std::nullopt);
    // Reviews follow the chosen game only when the document holds some of it.
    EXPECT_EQ(reviewsGame(s, more, QStringLiteral("3")), std::nullopt);
    EXPECT_EQ(reviewsGame(s, more, QStringLiteral("90"))->gameId, "90");
}

TEST(PartnerRules, HoursRoundHalvesAwayAndTheWeekEndsYesterday)
{
    // 90 minutes are 1.5 hours and give 2; 150 are 2.5 and give 3, which rounding halves to even
    // would turn into 2. The 29 and 30 rows sit on either side of the first half hour.
    const std::pair<std::int64_t, std::int64_t> hours[] = {{90, 2}, {29, 0}, {30, 1}, {150, 3}, {0, 0}, {5400, 90}};
    for (const auto &[minutes, rounded] : hours)
        EXPECT_EQ(roundedHours(minutes), rounded) << minutes;

    // Read on Monday 7 December 2026: from the Monday before to Sunday.
    const QDate monday(2026, 12, 7);
    // The day passed in is itself excluded: seven days back from 7 December is 30 November, so
    // this range also crosses a month boundary.
    const QList<QDate> dates = weekDates(7, monday);
    ASSERT_EQ(dates.size(), 7);
    EXPECT_EQ(dates.first(), QDate(2026, 11, 30));
    EXPECT_EQ(dates.first().dayOfWeek(), 1);
    EXPECT_EQ(dates.last(), QDate(2026, 12, 6));
    EXPECT_EQ(weekDates(3, monday), (QList<QDate>{QDate(2026, 12, 4), QDate(2026, 12, 5), QDate(2026, 12, 6)}));
    // Sums the ranges over all days, an empty day adding nothing: 1440 + 0 + 30 + 30 = 1500.
    EXPECT_EQ(weekMinutes({{{0, 1440}}, {}, {{60, 90}, {600, 630}}}), 1500);
}

TEST(PartnerRules, BarsAreAtLeastFourPixelsAndAtMostTheTrack)
{
    struct Case
    {
        double track;
        std::int64_t from, to;
        double left, width;
    };
    // A day of 1440 minutes on a 288 px track is 0.2 px a minute, so 720 starts at 144 and 360 to
    // 720 is 72 wide. One minute would be 0.2 px and is raised to 4. On a 2 px track that minimum
    // is itself cut to the track's 2.
    const Case cases[] = {
        {288, 0, 1440, 0, 288}, {288, 720, 721, 144, 4}, {288, 360, 720, 72, 72}, {2, 0, 1, 0, 2},
    };
    for (const Case &c : cases) {
        const Bar bar = barOf(c.track, c.from, c.to);
        EXPECT_DOUBLE_EQ(bar.left, c.left) << c.from << "-" << c.to;
        EXPECT_DOUBLE_EQ(bar.width, c.width) << c.from << "-" << c.to;
    }
}

TEST(PartnerRules, TheTimeFactFromWindowsOrTexts)
{
    const L10n &en = L10nEn::instance();
    Suggestion three;
    three.time = {PartnerWindow{.days = {5, 6}, .from = 1200, .to = 1380}, PartnerWindow{.days = {0}, .from = 60, .to = 120},
                  PartnerWindow{.days = {1}, .from = 60, .to = 120}};
    Suggestion texts;
    texts.hours = QStringLiteral("19:00–23:00");
    texts.days = QStringLiteral("Weekdays");
    Suggestion zoned = texts;
    zoned.zone = QStringLiteral("UTC+03:00");
    struct Case
    {
        const char *name;
        Suggestion suggestion;
        QString title;
        std::optional<QString> value;
    };
    // With several windows the first one supplies the days and hours, 1200 and 1380 minutes being
    // 20:00 and 23:00, and "+2" counts the other two. Without windows the suggestion's own texts
    // are used, and with neither the title is the plain word and there is no value.
    const Case cases[] = {
        {"three windows", three, daysWord(en, QStringLiteral("en"), {5, 6}) + " +2", QStringLiteral("20:00–23:00")},
        {"days without a zone", texts, "Weekdays · ", QStringLiteral("19:00–23:00")},
        {"days and zone", zoned, "Weekdays · UTC+03:00", QStringLiteral("19:00–23:00")},
        {"nothing", Suggestion{}, "Time", std::nullopt},
    };
    for (const Case &c : cases) {
        const TimeFact fact = timeFact(en, c.suggestion);
        EXPECT_EQ(fact.title, c.title) << c.name;
        EXPECT_EQ(fact.value, c.value) << c.name;
    }
    // The limit is inclusive: a text of exactly kLongMessage characters is not long, one more
    // makes it so.
    EXPECT_FALSE(isLongMessage(QString(kLongMessage, u'a')));
    EXPECT_TRUE(isLongMessage(QString(kLongMessage + 1, u'a')));
}

TEST(PartnerRules, TheReviewMenuByItsUseOfTheCard)
{
    using A = ReviewAction;
    struct Case
    {
        const char *name;
        bool mine, inert, preview;
        QList<ReviewAction> items;
    };
    // One's own review offers Delete in all three uses. For another's, inert alone removes the
    // whole menu, while inert with preview offers Hide ahead of Report. The order of the items is
    // compared too.
    const Case cases[] = {
        {"tab, mine", true, false, false, {A::Delete}},
        {"tab, another's", false, false, false, {A::Report}},
        {"preview, mine", true, true, true, {A::Delete}},
        {"preview, another's", false, true, true, {A::Hide, A::Report}},
        {"read-only, mine", true, true, false, {A::Delete}},
        {"read-only, another's", false, true, false, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(reviewMenu(PartnerReview{.id = "5", .mine = c.mine}, c.inert, c.preview), c.items) << c.name;
    }
    // A review without an id gets no menu, even one's own on the live tab, where the first row
    // gives Delete.
    EXPECT_TRUE(reviewMenu(PartnerReview{.mine = true}, false, false).isEmpty());
}

TEST(PartnerRules, TheTabShowsTheFirstStateThatHolds)
{
    struct Case
    {
        bool receive, loading, failed, suggestion;
        TabBody body;
    };
    // The rows where two states hold fix the precedence. A failure wins over a present suggestion
    // and over receiving being off. Loading shows the card even with receiving off or no
    // suggestion yet. Off and Empty appear only when nothing is loading, failed or suggested.
    const Case cases[] = {
        {false, false, false, false, TabBody::Off},  {false, true, false, false, TabBody::Card},
        {true, false, true, true, TabBody::Failed},  {false, false, true, false, TabBody::Failed},
        {true, false, false, true, TabBody::Card},   {true, true, false, false, TabBody::Card},
        {true, false, false, false, TabBody::Empty},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tabBody(c.receive, c.loading, c.failed, c.suggestion), c.body)
            << c.receive << c.loading << c.failed << c.suggestion;
    }
    // The steps match the card's margins: 12 below 420, 16 from there and 20 from 840.
    const std::pair<double, int> margins[] = {{900, 20}, {600, 16}, {360, 12}, {840, 20}, {419, 12}};
    for (const auto &[w, margin] : margins)
        EXPECT_EQ(tabMargin(w), margin) << w;
}

TEST(PartnerRules, TheAvailabilityLabel)
{
    // Built in the system time zone, so 21:30 is local time on whichever machine runs the test.
    const QDateTime at(QDate(2026, 12, 1), QTime(21, 30), QTimeZone::systemTimeZone());
    struct Case
    {
        // A reference to the common type lets one table mix English and Russian rows.
        const L10n &l10n;
        Availability value;
        std::optional<QDateTime> until;
        QString label;
    };
    // The end time shows only for Now: the Open row passes one and its label leaves it out. Now
    // without an end time has its own wording.
    const Case cases[] = {
        {L10nEn::instance(), Availability::Now, at, "Looking until 21:30"},
        {L10nRu::instance(), Availability::Now, at, "Ищу до 21:30"},
        {L10nEn::instance(), Availability::Now, std::nullopt, "Looking now"},
        {L10nEn::instance(), Availability::Open, at, "Open to play"},
        {L10nEn::instance(), Availability::Off, std::nullopt, "Not looking"},
        {L10nRu::instance(), Availability::Off, std::nullopt, "Не ищу"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(availabilityLabel(c.l10n, c.value, c.until), c.label);
}

} // namespace

} // namespace tarvolin
