/*
 * Checks the plain rules behind the expression pages: names made from files, size texts, the
 * sticker grid, the sound trimmer's moves, its time labels and the bars of its wave. These are
 * functions of their arguments, so no page, store or backend takes part. Most groups are a table
 * of cases run through one parameterised test, and the expected values mark the limits on both
 * sides. Times are in milliseconds, and the trimmer and the labels are also tried with values near
 * the ends of qint64.
 */
#include "api/models/expressions.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/sound_trim_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace tarvolin {

namespace {

// The language is fixed here and in russian(), so the expected texts do not depend on the locale
// of the machine.
const L10n &english()
{
    return lookupL10n(QLocale(QLocale::English));
}

const L10n &russian()
{
    return lookupL10n(QLocale(QLocale::Russian));
}

// ---- names ----

struct NameCase
{
    const char *name;
    QString file;
    QString suggested;
};

// The extension goes first, then other characters turn into underscores and those at the ends are
// dropped: “My Emoji!!.png” gives “my_emoji”. When fewer than two characters remain, as with “_a_”
// or a Cyrillic name, the result is “emoji”. The long name is cut after three groups of ten and
// two underscores, which is 32.
const NameCase kNames[] = {
    {"spaces_and_case", u"Party Parrot.gif"_qs, u"party_parrot"_qs},
    {"marks_become_one_underscore", u"My Emoji!!.png"_qs, u"my_emoji"_qs},
    {"only_cyrillic", u"Котик.png"_qs, u"emoji"_qs},
    {"one_letter", u"a.png"_qs, u"emoji"_qs},
    {"one_letter_between_underscores", u"_a_.png"_qs, u"emoji"_qs},
    {"cut_to_32_after_cleaning", u"abcdefghij_abcdefghij_abcdefghij_abcdefgh.png"_qs,
     u"abcdefghij_abcdefghij_abcdefghij"_qs},
    {"only_the_last_extension_goes", u"cat.sleeping.png"_qs, u"cat_sleeping"_qs},
    {"no_extension", u"wave"_qs, u"wave"_qs},
};

class EmojiFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(EmojiFileNames, SuggestAName)
{
    EXPECT_EQ(emojiNameOf(GetParam().file), GetParam().suggested);
    // A suggestion has to pass the name rule itself, whatever the file was called, the fallback
    // included.
    EXPECT_TRUE(isEmojiName(emojiNameOf(GetParam().file)));
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, EmojiFileNames, testing::ValuesIn(kNames), CaseName());

// `refused` is the name the server has turned down, empty when there was no refusal.
struct ProblemCase
{
    const char *name;
    QString typed;
    QString refused;
    EmojiNameProblem problem;
};

// In the first case both `typed` and `refused` are empty and the answer is still None, so an empty
// name must not count as equal to an absent refusal. Lengths 32 and 33 stand on the two sides of
// the limit.
const ProblemCase kProblems[] = {
    {"empty_is_no_error_yet", u""_qs, {}, EmojiNameProblem::None},
    {"one_letter_breaks_the_rule", u"a"_qs, {}, EmojiNameProblem::Rule},
    {"capitals_break_the_rule", u"Wave"_qs, {}, EmojiNameProblem::Rule},
    {"thirty_three_break_the_rule", QString(33, u'a'), {}, EmojiNameProblem::Rule},
    {"thirty_two_pass", QString(32, u'a'), {}, EmojiNameProblem::None},
    {"loaded_name_is_taken", u"wave"_qs, {}, EmojiNameProblem::Taken},
    {"refused_name_is_taken", u"party"_qs, u"party"_qs, EmojiNameProblem::Taken},
    {"another_name_after_a_refusal", u"party2"_qs, u"party"_qs, EmojiNameProblem::None},
};

class EmojiNameProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(EmojiNameProblems, AreFoundBeforeAnythingIsSent)
{
    // Only “wave” is loaded, so “party” can be found taken through the refusal alone.
    Expressions loaded;
    loaded.emojis.append(ServerEmoji{.id = u"1"_qs, .name = u"wave"_qs});
    EXPECT_EQ(emojiNameProblem(GetParam().typed, GetParam().refused, loaded), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, EmojiNameProblems, testing::ValuesIn(kProblems), CaseName());

TEST(ServerExpressions, TitlesOfFiles)
{
    // A run of underscores and dashes becomes one space, and those at the ends go. Titles of
    // sounds are cut at 30 characters.
    EXPECT_EQ(soundTitleOf(u"air_horn--final.mp3"_qs), u"air horn final"_qs);
    EXPECT_EQ(soundTitleOf(u"_drum_.wav"_qs), u"drum"_qs);
    EXPECT_EQ(soundTitleOf(QString(40, u'x') + u".ogg"_qs), QString(30, u'x'));
    EXPECT_EQ(withoutExtension(u"Cat.Sleeping.png"_qs), u"Cat.Sleeping"_qs);
    // Spaces around a title do not count: “ a ” has three characters but one letter, which is
    // under the least of two.
    EXPECT_FALSE(isStickerTitle(u" a "_qs));
    EXPECT_TRUE(isStickerTitle(u"ab"_qs));
    EXPECT_FALSE(isStickerTitle(QString(31, u'a')));
}

TEST(ServerExpressions, KilobytesRoundUp)
{
    // A started kilobyte counts as whole, so 1025 bytes are 2, while 0 stays 0. The text has no
    // thousands separator.
    const std::pair<qint64, QString> rows[] = {{0, u"0"_qs}, {1, u"1"_qs}, {1024, u"1"_qs}, {1025, u"2"_qs},
                                               {8'388'608, u"8192"_qs}};
    for (const auto &[bytes, text] : rows)
        EXPECT_EQ(kilobytes(bytes), text) << bytes;
}

TEST(ServerExpressions, StickerGridOverWidths)
{
    struct Row { int width; int columns; double tile; int addHeight; };
    // The rows fit tiles at least 132 wide with gaps of 12: at 600 there are (600 + 12) / 144 = 4
    // columns of (600 − 36) / 4 = 141. Width 276 just holds two of 132, and 275 falls back to one.
    // Below 132 there is still one column, as wide as the room. The add tile is 56 higher than it
    // is wide, but at least 180, as the width of 100 shows.
    const Row rows[] = {{600, 4, 141, 197}, {131, 1, 131, 187}, {100, 1, 100, 180}, {144 * 2 - 12, 2, 132, 188},
                        {144 * 2 - 13, 1, 275, 331}};
    for (const Row &row : rows) {
        const StickerGrid grid = stickerGrid(row.width);
        EXPECT_EQ(grid.columns, row.columns) << row.width;
        EXPECT_DOUBLE_EQ(grid.tileWidth, row.tile) << row.width;
        EXPECT_EQ(addTileHeight(grid.tileWidth), row.addHeight) << row.width;
    }
}

// ---- the part a new sound starts with ----

struct PartCase
{
    const char *name;
    qint64 duration;
    qint64 suggested;
    SoundPart part;
};

// Files of up to 5000 ms are kept whole and the suggested start is ignored. Longer ones get up to
// 5000 ms from that start, which is first pulled into the file so that at least 300 ms remain:
// 20000 in a file of 12000 becomes 11700, and −500 becomes 0.
const PartCase kParts[] = {
    {"short_file_kept_whole", 4000, 1000, {0, 4000}},
    {"five_seconds_kept_whole", 5000, 700, {0, 5000}},
    {"suggested_start", 12000, 3000, {3000, 8000}},
    {"late_start_keeps_the_rest", 12000, 9000, {9000, 12000}},
    {"start_beyond_the_duration", 12000, 20000, {11700, 12000}},
    {"negative_start", 12000, -500, {0, 5000}},
    {"start_at_the_very_end", 6000, 6000, {5700, 6000}},
};

class SoundStartParts : public testing::TestWithParam<PartCase> {};

TEST_P(SoundStartParts, StayInsideTheFile)
{
    const SoundProbe probe{.durationMs = GetParam().duration, .startMs = GetParam().suggested, .peaks = {}};
    const SoundPart part = initialPart(probe);
    EXPECT_EQ(part, GetParam().part) << part.start << "–" << part.end;
    // Moving a handle to where it already is must change nothing. A part shorter than 300 ms or
    // longer than 5000 would be clamped to another one here.
    if (GetParam().duration > 5000) {
        // Every handle's limits are in order, so a move can follow at once.
        EXPECT_EQ(moveEnd(part, GetParam().duration, part.end), part);
        EXPECT_EQ(moveStart(part, part.start), part);
    }
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, SoundStartParts, testing::ValuesIn(kParts), CaseName());

// ---- the trimmer's moves and keys ----

struct MoveCase
{
    const char *name;
    SoundPart from;
    int key;             // 0: a drag of the whole part by `by`
    bool shift;
    bool startHandle;
    qint64 by;
    SoundPart to;
};

constexpr qint64 kDuration = 12000;

// A handle stops where the part would get shorter than 300 ms, longer than 5000 or leave the file.
// From {1000, 1400} a step of −1000 aims the end at 400, and it stops at 1300; from {1000, 5500} a
// step of 1000 aims at 6500 and stops at 6000. Moving the whole part keeps its length, so one of
// 2000 ms can start at 10000 at the latest.
const MoveCase kMoves[] = {
    {"end_right", {1000, 3000}, Qt::Key_Right, false, false, 0, {1000, 3100}},
    {"end_shift_right_to_the_longest", {1000, 5500}, Qt::Key_Right, true, false, 0, {1000, 6000}},
    {"end_shift_left", {1000, 5500}, Qt::Key_Left, true, false, 0, {1000, 4500}},
    {"end_not_under_the_shortest", {1000, 1400}, Qt::Key_Left, true, false, 0, {1000, 1300}},
    {"end_not_past_the_file", {8000, 11950}, Qt::Key_Right, false, false, 0, {8000, 12000}},
    {"start_right_at_the_shortest_stays", {1000, 1300}, Qt::Key_Right, false, true, 0, {1000, 1300}},
    {"start_left", {1000, 3000}, Qt::Key_Left, false, true, 0, {900, 3000}},
    {"start_not_before_zero", {50, 3000}, Qt::Key_Left, true, true, 0, {0, 3000}},
    {"start_not_beyond_the_longest", {1000, 6000}, Qt::Key_Left, false, true, 0, {1000, 6000}},
    {"whole_far_right", {1000, 3000}, 0, false, false, 100000, {10000, 12000}},
    {"whole_far_left", {4000, 6000}, 0, false, false, -100000, {0, 2000}},
    {"whole_by_a_little", {4000, 6000}, 0, false, false, 250, {4250, 6250}},
};

class TrimMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(TrimMoves, KeepThePartWithinItsLimits)
{
    const MoveCase &c = GetParam();
    SoundPart moved = c.from;
    if (c.key == 0) {
        moved = moveWhole(c.from, kDuration, c.by);
    } else {
        // arrowStep has no value for keys other than left and right, so the table may use only
        // those two besides 0; dereferencing an empty optional is undefined.
        const qint64 step = *arrowStep(c.key, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The handles take the time they should go to, while moveWhole takes a distance. moveStart
        // needs no duration, because the part's end already bounds the start.
        moved = c.startHandle ? moveStart(c.from, c.from.start + step) : moveEnd(c.from, kDuration, c.from.end + step);
    }
    EXPECT_EQ(moved, c.to) << moved.start << "–" << moved.end;
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, TrimMoves, testing::ValuesIn(kMoves), CaseName());

// A plain arrow moves by 100 ms and one with Shift by 1000, with the sign as the direction. Other
// keys give no value at all rather than a step of zero.
TEST(ServerExpressions, OnlyArrowsMoveAHandle)
{
    EXPECT_EQ(arrowStep(Qt::Key_Right, Qt::NoModifier), 100);
    EXPECT_EQ(arrowStep(Qt::Key_Left, Qt::ShiftModifier), -1000);
    EXPECT_EQ(arrowStep(Qt::Key_Space, Qt::NoModifier), std::nullopt);
    EXPECT_EQ(arrowStep(Qt::Key_Up, Qt::NoModifier), std::nullopt);
}

// ---- clocks and labels ----

TEST(ServerExpressions, ClockAndSeconds)
{
    struct Row { qint64 ms; bool tenths; QString en; QString ru; };
    // The clock cuts off what it does not show: 4950 ms is 0:04.9 and not 0:05.0. The decimal mark
    // follows the language.
    const Row clocks[] = {{0, false, u"0:00"_qs, u"0:00"_qs},
                          {65432, false, u"1:05"_qs, u"1:05"_qs},
                          {65432, true, u"1:05.4"_qs, u"1:05,4"_qs},
                          {4950, true, u"0:04.9"_qs, u"0:04,9"_qs}};
    for (const Row &row : clocks) {
        EXPECT_EQ(soundClock(english(), row.ms, row.tenths), row.en) << row.ms;
        EXPECT_EQ(soundClock(russian(), row.ms, row.tenths), row.ru) << row.ms;
    }
    // Unlike the clock, the length of a part is rounded to tenths, and a zero tenth is left out:
    // 1250 ms is 1.3, and 4950 ms becomes 5.
    const Row seconds[] = {{5000, false, u"5"_qs, u"5"_qs}, {1250, false, u"1.3"_qs, u"1,3"_qs},
                           {300, false, u"0.3"_qs, u"0,3"_qs}, {4950, false, u"5"_qs, u"5"_qs}};
    for (const Row &row : seconds) {
        EXPECT_EQ(partSeconds(english(), row.ms), row.en) << row.ms;
        EXPECT_EQ(partSeconds(russian(), row.ms), row.ru) << row.ms;
    }
}

struct LabelCase
{
    const char *name;
    qint64 duration;
    bool narrow;
    QStringList labels;
};

// Fifteen labels from 0:00 to 0:28, then the end. The loop stops short of 30 because the last
// label is the duration itself, written with tenths.
QStringList everyTwoSecondsTo28()
{
    QStringList labels;
    for (int s = 0; s <= 28; s += 2)
        labels << u"0:%1"_qs.arg(s, 2, 10, QChar(u'0'));
    return labels << u"0:30.0"_qs;
}

// Labels stand every 2 s, or every 4 s when narrow, and the exact end closes the row. A step too
// close to the end gives way to it: at 7000 ms the label 0:06 is a full second away and stays, at
// 6600 it is 0.6 s away and goes.
const LabelCase kLabels[] = {
    {"seven_seconds_wide", 7000, false, {u"0:00"_qs, u"0:02"_qs, u"0:04"_qs, u"0:06"_qs, u"0:07.0"_qs}},
    {"seven_seconds_narrow", 7000, true, {u"0:00"_qs, u"0:04"_qs, u"0:07.0"_qs}},
    {"thirty_seconds_wide", 30000, false, everyTwoSecondsTo28()},
    {"a_step_close_to_the_end_is_left_out", 6600, false, {u"0:00"_qs, u"0:02"_qs, u"0:04"_qs, u"0:06.6"_qs}},
};

class TimeLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(TimeLabels, StepWideAndNarrow)
{
    // Room for 100 labels is more than these cases need, so the step keeps its normal size.
    EXPECT_EQ(timeLabels(english(), GetParam().duration, GetParam().narrow, 100), GetParam().labels);
}

// A duration far past the longest sound makes no more labels than the width holds, and no
// overflow: the step grows instead.
TEST(ServerExpressions, TimeLabelsAreBoundedByTheRoom)
{
    // Every 2 s would be 16 labels; doubled to 16 s they are three.
    EXPECT_EQ(timeLabels(english(), 30000, false, 4), (QStringList{u"0:00"_qs, u"0:16"_qs, u"0:30.0"_qs}));
    // At the largest qint64, going even one step past the duration would overflow, so the count of
    // labels has to be bounded without such a sum.
    for (const qint64 duration : {qint64(1'000'000'000'000), std::numeric_limits<qint64>::max()}) {
        for (const qsizetype most : {qsizetype(0), qsizetype(1), qsizetype(12)}) {
            const QStringList labels = timeLabels(english(), duration, true, most);
            // Room for no label still gives one, which also keeps first() below valid.
            EXPECT_LE(labels.size(), std::max<qsizetype>(most, 1)) << duration;
            // With a single label it is the end that stays; from two on the row starts at zero.
            EXPECT_EQ(labels.first(), most > 1 ? u"0:00"_qs : soundClock(english(), duration, true)) << duration;
        }
    }
}

// The moves clamp without overflowing for times far outside any sound: no wrapped sum puts an end
// before its start.
TEST(ServerExpressions, MovesHoldAtExtremeTimes)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    for (const qint64 duration : {qint64(1'000'000'000'000), most}) {
        // The length of this part, its end less its start, does not fit in qint64, so taking it
        // unguarded would overflow.
        const SoundPart whole = moveWhole(SoundPart{least, most}, duration, most);
        EXPECT_GE(whole.start, 0);
        EXPECT_GE(whole.end, whole.start);
        // Here the start plus the shortest length is already past the largest value, while the
        // wanted end is at the smallest.
        const SoundPart end = moveEnd(SoundPart{most - 10, most}, duration, least);
        EXPECT_GE(end.end, end.start);
        // An end at the smallest value leaves no valid start before it; the result is held at
        // zero.
        EXPECT_EQ(moveStart(SoundPart{0, least}, most).start, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, TimeLabels, testing::ValuesIn(kLabels), CaseName());

// ---- peaks and bars ----

TEST(ServerExpressions, NarrowPairsPeaksAndDropsTheLastOddOne)
{
    // Of the 41 values, 0 and 1 give 1, and 38 and 39 give 39. The last, 40, has no partner and is
    // dropped, which leaves 20.
    QList<std::int64_t> peaks;
    for (int i = 0; i < 41; ++i)
        peaks << i;
    const QList<std::int64_t> narrow = drawnPeaks(peaks, true);
    EXPECT_EQ(narrow.size(), 20);
    EXPECT_EQ(narrow.first(), 1);
    EXPECT_EQ(narrow.last(), 39);
    EXPECT_EQ(drawnPeaks(peaks, false), peaks);
}

TEST(ServerExpressions, BarsFollowTheRule)
{
    const QList<WaveBar> bars = waveBars({50, 0, 100, 30}, QSizeF(38, 60));
    ASSERT_EQ(bars.size(), 4);
    // (38 − 3 × 2) / 4 = 8 wide, 10 apart; heights h × peak / 100, at least 2, centred.
    EXPECT_EQ(bars[0].rect, QRectF(0, 15, 8, 30));
    // A silent peak still gets the least height of 2, centred at (60 − 2) / 2 = 29.
    EXPECT_EQ(bars[1].rect, QRectF(10, 29, 8, 2));
    EXPECT_EQ(bars[2].rect, QRectF(20, 0, 8, 60));
    EXPECT_EQ(bars[3].rect, QRectF(30, 21, 8, 18));
    // Bar middles at 0.125, 0.375, 0.625, 0.875: only the second lies in 0.3…0.6.
    EXPECT_FALSE(bars[0].inside(0.3, 0.6));
    EXPECT_TRUE(bars[1].inside(0.3, 0.6));
    EXPECT_FALSE(bars[2].inside(0.3, 0.6));
    // No peaks give no bars, so the width is not divided by a count of zero.
    EXPECT_TRUE(waveBars({}, QSizeF(38, 60)).isEmpty());
}

TEST(ServerExpressions, TooManyPeaksNeverMakeANegativeBar)
{
    // One bar for each of 500 peaks would need 499 gaps of 2, far more than the width of 100, and
    // the bars' width would come out negative. The peaks are put into 34 groups instead: (100 − 33
    // × 2) / 34 = 1 pixel each.
    QList<std::int64_t> peaks(500, 10);
    // The one loud peak is the very last, so it also shows that the last group reaches the end of
    // the list.
    peaks[499] = 90;
    const QList<WaveBar> bars = waveBars(peaks, QSizeF(100, 60));
    ASSERT_EQ(bars.size(), 34);   // (100 + 2) / 3 bars of at least 1 pixel
    for (const WaveBar &bar : bars) {
        EXPECT_GE(bar.rect.width(), 1.0);
        // The last bar starts at 33 × 3 = 99 and ends at 100 exactly; the small margin allows for
        // rounding in the floating-point sums.
        EXPECT_LE(bar.rect.right(), 100.0 + 1e-9);
    }
    // 60 × 90 / 100 = 54. An average over the group would come out lower, as its other peaks are
    // 10.
    EXPECT_DOUBLE_EQ(bars.last().rect.height(), 54);   // the loudest of its group is kept
    // Without any width there is room for no bar: (0 + 2) / 3 is 0 in whole numbers.
    EXPECT_TRUE(waveBars(peaks, QSizeF(0, 60)).isEmpty());
}

} // namespace

} // namespace tarvolin
