// The showcase: the chart's words, bar heights and the hour marked on a fixed clock, the edits of
// a showcase value, the grids' columns by width, and the editor over a real store: its counts,
// its buttons by what is listed, and fields that keep their place while the user types.
#include "state/workspace_fixture.h"

#include "l10n/l10n.h"
#include "ui/profiles/editor_board.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/online_chart.h"
#include "ui/profiles/showcase_editor.h"
#include "ui/profiles/showcase_games.h"
#include "ui/profiles/showcase_view.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tarvolin {

namespace {

struct WordCase
{
    const char *name;
    qint64 value;
    const char *word;
    qreal share;
};

// The words change at 25 and 60, and each limit belongs to the word above it. The bar is value /
// 100 held between 0.04 and 1.0, so 24 gives 0.24, while 0 and −5 both give 0.04 and 150 gives
// 1.0.
const WordCase kWords[] = {
    {"zero_still_shows_a_sliver", 0, "rarely", 0.04},
    {"below_a_quarter", 24, "rarely", 0.24},
    {"a_quarter", 25, "sometimes", 0.25},
    {"below_sixty", 59, "sometimes", 0.59},
    {"sixty", 60, "usually online", 0.60},
    {"all_days", 100, "usually online", 1.0},
    {"over_a_hundred_fills_the_strip", 150, "usually online", 1.0},
    {"negative", -5, "rarely", 0.04},
};

class ChartWords : public testing::TestWithParam<WordCase> {};

TEST_P(ChartWords, NameTheShareAndSizeItsBar)
{
    const WordCase &c = GetParam();
    EXPECT_EQ(online_chart::wordOf(c.value, L10n::of()), QString::fromUtf8(c.word));
    EXPECT_NEAR(online_chart::heightShare(c.value), c.share, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Showcase, ChartWords, testing::ValuesIn(kWords), CaseName());

// All hours but one are zero, and the two lists can get different numbers, so a test can tell
// which list and which shifted hour a bar came from. utcHour must be 0 to 23, since the lists have
// 24 entries, and ready has to be true or the chart shows no bars.
OnlineHours hoursWith(int utcHour, qint64 weekday, qint64 weekend)
{
    OnlineHours hours{.weekdays = QList<qint64>(24, 0), .weekends = QList<qint64>(24, 0), .ready = true};
    hours.weekdays[utcHour] = weekday;
    hours.weekends[utcHour] = weekend;
    return hours;
}

// A fixed offset in seconds (3 gives 10800) instead of the machine's zone, so the chart's shift
// from UTC is the same wherever the tests run.
QDateTime localAt(QDate day, QTime time, int offsetHours)
{
    return QDateTime(day, time, Qt::OffsetFromUTC, offsetHours * 3600);
}

TEST(OnlineChartTest, ShowsTheViewersLocalHourWithItsLabel)
{
    // Wednesday, three hours ahead of UTC: UTC 18:00 is 21:00 here.
    OnlineChart chart(hoursWith(18, 80, 10), nullptr, localAt(QDate(2026, 12, 23), QTime(9, 0), 3));
    EXPECT_FALSE(chart.showsWeekend());
    ASSERT_EQ(chart.bars().size(), 24);
    EXPECT_EQ(chart.values().at(21), 80);
    EXPECT_EQ(chart.bars().at(21)->accessibleName(), u"21:00 — usually online");
    EXPECT_EQ(chart.bars().at(7)->accessibleName(), u"07:00 — rarely");
    EXPECT_EQ(chart.marked(), 9);
}

TEST(OnlineChartTest, OpensOnWeekendsOnASundayAndMarksOnlyTodaysKind)
{
    // 27 December 2026 is a Sunday, and offset 0 leaves UTC hour 14 at bar 14. The weekend list
    // holds 70 there and the weekday list 30, so the value shows which list is on screen.
    OnlineChart chart(hoursWith(14, 30, 70), nullptr, localAt(QDate(2026, 12, 27), QTime(14, 35), 0));
    EXPECT_TRUE(chart.showsWeekend());
    EXPECT_EQ(chart.marked(), 14);
    EXPECT_EQ(chart.values().at(14), 70);
    chart.showWeekend(false);
    // The clock's day belongs to the weekend, so among the weekday bars no hour is the current one
    // and the mark has to go.
    EXPECT_FALSE(chart.marked());
    EXPECT_EQ(chart.values().at(14), 30);
    EXPECT_EQ(chart.bars().at(14)->accessibleName(), u"14:00 — sometimes");
}

TEST(OnlineChartTest, HoursNotReadyShowNoBars)
{
    OnlineChart chart(OnlineHours{}, nullptr, localAt(QDate(2026, 12, 27), QTime(14, 35), 0));
    EXPECT_TRUE(chart.bars().isEmpty());
    EXPECT_TRUE(chart.values().isEmpty());
    EXPECT_FALSE(chart.marked());
}

struct GridCase
{
    const char *name;
    int width;
    int columns;
    qreal cardWidth;
};

// The gaps are 8 wide: (419 − 8) / 2 = 205.5 and (420 − 16) / 3 = 134.6667. The two widths sit on
// either side of the step, so the cards get narrower as the third column comes in.
const GridCase kWantedGrids[] = {
    {"narrow_takes_two", 419, 2, 205.5},
    {"from_420_takes_three", 420, 3, 134.6667},
};

class WantedColumns : public testing::TestWithParam<GridCase> {};

TEST_P(WantedColumns, FollowTheWidth)
{
    const GridCase &c = GetParam();
    EXPECT_EQ(showcase_games::columnsFor(c.width), c.columns);
    EXPECT_NEAR(showcase_games::cardWidth(c.width), c.cardWidth, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Showcase, WantedColumns, testing::ValuesIn(kWantedGrids), CaseName());

// Here the gaps are 12 wide: (700 − 24) / 3 = 225.3333 and (1400 − 36) / 4 = 341. A single column
// has no gap and takes the full 231.
const GridCase kPlaceholderGrids[] = {
    {"one_below_232", 231, 1, 231},
    {"three_at_700", 700, 3, 225.3333},
    {"never_more_than_four", 1400, 4, 341},
};

class PlaceholderColumns : public testing::TestWithParam<GridCase> {};

TEST_P(PlaceholderColumns, FollowTheWidth)
{
    const GridCase &c = GetParam();
    EXPECT_EQ(editor_board::columnsFor(c.width), c.columns);
    EXPECT_NEAR(editor_board::blockWidth(c.width), c.cardWidth, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Showcase, PlaceholderColumns, testing::ValuesIn(kPlaceholderGrids), CaseName());

// A showcase with the note "gg" on favourite 7, games 1 and 2 played, 5 wanted.
Showcase sample()
{
    return Showcase{.favorite = QStringLiteral("7"), .favoriteNote = QStringLiteral("gg"),
                    .playing = {{.game = "1", .role = "tank"}, {.game = "2", .role = ""}},
                    .wanted = {QStringLiteral("5")}};
}

struct EditCase
{
    const char *name;
    std::function<Showcase(const Showcase &)> edit;
    const char *json;
};

// The JSON is compared byte for byte, so key order and left-out keys count: an empty note or role
// drops its key, while an emptied wanted list stays as []. At most three games are played and six
// wanted, and adding past a limit or adding a listed game changes nothing. Games 1 and 2 plus "3"
// make three, so "4" is ignored; wanted 5 plus a to e make six, so f is.
const EditCase kEdits[] = {
    {"change_to_the_same_keeps_the_note", [](const Showcase &s) { return showcase_edit::changeFavorite(s, "7"); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"change_to_another_empties_the_note", [](const Showcase &s) { return showcase_edit::changeFavorite(s, "8"); },
     R"({"favorite":"8","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"remove_then_pick_the_same_has_no_note",
     [](const Showcase &s) { return showcase_edit::pickFavorite(showcase_edit::removeFavorite(s), "7"); },
     R"({"favorite":"7","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"a_spaced_note_is_sent_trimmed", [](const Showcase &s) { return showcase_edit::setNote(s, "  best  "); },
     R"({"favorite":"7","favorite_note":"best","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"a_listed_game_is_not_added_twice", [](const Showcase &s) { return showcase_edit::addPlaying(s, "1"); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"no_fourth_game_played",
     [](const Showcase &s) { return showcase_edit::addPlaying(showcase_edit::addPlaying(s, "3"), "4"); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"},{"game_id":"3"}],"wanted":["5"],"show_online":false})"},
    {"a_role_of_spaces_is_left_out", [](const Showcase &s) { return showcase_edit::setRole(s, "1", "   "); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"removing_a_game_played_keeps_the_rest", [](const Showcase &s) { return showcase_edit::removePlaying(s, "1"); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"a_wanted_game_only_once", [](const Showcase &s) { return showcase_edit::addWanted(s, "5"); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5"],"show_online":false})"},
    {"no_seventh_wanted_game",
     [](const Showcase &s) {
         Showcase next = s;
         for (const char *id : {"a", "b", "c", "d", "e", "f"})
             next = showcase_edit::addWanted(next, id);
         return next;
     },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":["5","a","b","c","d","e"],"show_online":false})"},
    {"removing_a_wanted_game", [](const Showcase &s) { return showcase_edit::removeWanted(s, "5"); },
     R"({"favorite":"7","favorite_note":"gg","playing":[{"game_id":"1","role":"tank"},{"game_id":"2"}],"wanted":[],"show_online":false})"},
};

class ShowcaseEdits : public testing::TestWithParam<EditCase> {};

TEST_P(ShowcaseEdits, GiveANewValueAndLeaveTheOldOne)
{
    const Showcase before = sample();
    const QByteArray untouched = before.toJson();
    EXPECT_EQ(GetParam().edit(before).toJson(), QByteArray(GetParam().json));
    EXPECT_EQ(before.toJson(), untouched);
}

INSTANTIATE_TEST_SUITE_P(Showcase, ShowcaseEdits, testing::ValuesIn(kEdits), CaseName());

class ShowcaseEditorTest : public WorkspaceFixture
{
protected:
    ShowcaseEditorTest()
    {
        ready();
        backend.on("GET", "/api/v1/game-cards",
                   FakeReply::json(200, R"({"items":[{"id":"1","titles":{"en":"Night Raid"}},)"
                                        R"({"id":"2","titles":{"en":"Deep Core"}},{"id":"3","titles":{"en":"Sky Loop"}}]})"));
    }

    // An editor that keeps what it hands on as its next value, as the profile editor does.
    std::unique_ptr<ShowcaseEditor> editorOf(Showcase showcase, GamePick pick = {})
    {
        shown = std::move(showcase);
        // Each edit is stored and fed straight back through follow() while the editor is still
        // inside its own change, so follow() has to cope with being called from there. The
        // callback reads current when an edit happens, not when it is made, so current must be set
        // before the first edit.
        auto editor = std::make_unique<ShowcaseEditor>(*store, [this](Showcase next) {
            shown = std::move(next);
            current->follow(shown, false);
        }, [] {}, std::move(pick));
        current = editor.get();
        editor->follow(shown, false);
        return editor;
    }

    static QStringList texts(const QWidget &editor)
    {
        QStringList all;
        // Finds hidden labels as well, unlike button() below, so a text found here isn't proof
        // that it can be seen.
        for (const QLabel *label : editor.findChildren<QLabel *>())
            all << label->text();
        return all;
    }

    static QPushButton *button(const QWidget &editor, const QString &text)
    {
        for (QPushButton *button : editor.findChildren<QPushButton *>()) {
            // isHidden() and not !isVisible(): most tests never show the editor, so isVisible()
            // would be false for every button, whereas isHidden() leaves out only those hidden in
            // their own right. Where texts are equal, the first in child order wins.
            if (button->text() == text && !button->isHidden())
                return button;
        }
        return nullptr;
    }

    std::optional<Showcase> shown;
    ShowcaseEditor *current = nullptr;
};

TEST_F(ShowcaseEditorTest, AnEmptyShowcaseCountsNothingAndOffersTheHints)
{
    auto editor = editorOf(Showcase{});
    const QStringList shownTexts = texts(*editor);
    EXPECT_TRUE(shownTexts.contains("0 / 3"));
    EXPECT_TRUE(shownTexts.contains("0 / 6"));
    EXPECT_TRUE(shownTexts.contains(L10n::of().playingNowHint()));
    EXPECT_TRUE(shownTexts.contains(L10n::of().wantToTryHint()));
    // Without a way to pick a game nothing offers one.
    EXPECT_FALSE(button(*editor, L10n::of().pickAGame()));
    EXPECT_FALSE(button(*editor, L10n::of().addAGame()));
}

TEST_F(ShowcaseEditorTest, AddAGameGoesAtThreeAndComesBackAfterARemoval)
{
    // Declared before the editor whose picker refers to it, so it outlives the picker. The
    // repeated "1" makes four picks for three distinct games.
    QStringList offered{"1", "1", "2", "3"};
    auto editor = editorOf(Showcase{}, [&offered](QWidget *) -> QCoro::Task<std::optional<QString>> {
        co_return offered.isEmpty() ? std::nullopt : std::optional(offered.takeFirst());
    });
    const QString add = L10n::of().addAGame();
    for (int i = 0; i < 4; ++i) {
        // Looked up anew each round, so no pointer is kept across a change of the editor's rows.
        // Both blocks have a button with this text, and the first one found must be the one for
        // games played.
        QPushButton *addButton = button(*editor, add);
        ASSERT_TRUE(addButton) << i;
        const int before = int(shown->playing.size());
        addButton->click();
        // The pick is a coroutine, so the test waits until it has taken its entry: of four, 3 are
        // left after i = 0 and none after i = 3. The games played then count 1, 1, 2, 3.
        ASSERT_TRUE(waitUntil([&] { return offered.size() == 3 - i; }));
        // The second pick of game 1 adds nothing.
        EXPECT_EQ(shown->playing.size(), before + (i == 1 ? 0 : 1)) << i;
        if (shown->playing.size() == 3)
            break;
    }
    EXPECT_TRUE(texts(*editor).contains("3 / 3"));
    const auto adds = [&] {
        int count = 0;
        for (const QPushButton *b : editor->findChildren<QPushButton *>())
            count += b->text() == add && !b->isHidden();
        return count;
    };
    // The wanted block still offers its own.
    EXPECT_EQ(adds(), 1);
    // The role field's parent is the game's row, and the first tool button in it must be the one
    // that removes the game. With two games left the block offers its button again, which makes
    // two.
    editor->roleField("2")->parentWidget()->findChild<QToolButton *>()->click();
    EXPECT_EQ(shown->playing.size(), 2);
    EXPECT_EQ(adds(), 2);
}

TEST_F(ShowcaseEditorTest, TypingKeepsTheFieldsAndTheirFocus)
{
    auto editor = editorOf(sample());
    // setFocus() on a field in a window not yet shown takes effect only once it is shown, so the
    // editor is shown first.
    editor->show();
    QLineEdit *note = editor->noteField();
    QLineEdit *role = editor->roleField("1");
    ASSERT_TRUE(note && role);
    EXPECT_EQ(note->text(), u"gg");
    EXPECT_EQ(role->text(), u"tank");
    QWidget *noteParent = note->parentWidget();
    note->setFocus();
    // After the first key the text is "gg ", and that value has already gone through the callback
    // and back into follow(). If the round trip put a trimmed text into the field, the space would
    // be lost and the end would be "ggez".
    QTest::keyClicks(note, " ez");
    EXPECT_EQ(shown->favoriteNote, u"gg ez");
    EXPECT_EQ(note->parentWidget(), noteParent);
    QTest::keyClicks(role, "!");
    EXPECT_EQ(shown->playing.at(0).role, u"tank!");
    // Still the same object, so the edits of note and role didn't rebuild the row; a new field
    // would have lost the cursor and any focus.
    EXPECT_EQ(editor->roleField("1"), role);
    // A value from outside (a reset) fills the fields again.
    editor->follow(sample(), false);
    EXPECT_EQ(note->text(), u"gg");
    EXPECT_EQ(role->text(), u"tank");
}

TEST_F(ShowcaseEditorTest, AFailedLoadOffersTryAgain)
{
    int retries = 0;
    ShowcaseEditor editor(*store, [](Showcase) {}, [&retries] { ++retries; });
    // No value together with true stands for a failed load; editorOf() passes a value with false.
    // The retry callback is counted here, where editorOf() gives an empty one.
    editor.follow(std::nullopt, true);
    EXPECT_TRUE(texts(editor).contains(L10n::of().showcaseDidntLoad()));
    QPushButton *retry = button(editor, L10n::of().tryAgain());
    ASSERT_TRUE(retry);
    retry->click();
    EXPECT_EQ(retries, 1);
}

TEST_F(ShowcaseEditorTest, TheViewShowsTheChartOnlyWithHoursShown)
{
    const OnlineHours hours = hoursWith(3, 50, 50);
    const struct {
        std::optional<OnlineHours> online;
        bool showOnline;
        bool chart;
    } cases[] = {{hours, true, true}, {hours, false, false}, {std::nullopt, true, false}};
    for (const auto &c : cases) {
        ShowcaseView view(*store, Showcase{.showOnline = c.showOnline, .online = c.online});
        // findChild() finds hidden widgets too, so without showOnline or without hours the chart
        // must not be made at all, not merely be hidden.
        EXPECT_EQ(view.findChild<OnlineChart *>() != nullptr, c.chart);
    }
}

// The editor's board over the store: the showcase editor while the server offers the showcase,
// fed by the profile editor's load; the placeholders of its blocks otherwise.
class EditorBoardTest : public WorkspaceFixture
{
protected:
    // ready() is left to each test, because the features it announces decide which board is built.
    // The replies are set first, so they are in place for whatever loads afterwards.
    EditorBoardTest()
    {
        backend.on("GET", "/api/v1/me/showcase",
                   FakeReply::json(200, R"({"favorite":"1","favorite_note":"gg","playing":[],"wanted":[],"show_online":false})"));
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[{"id":"1","titles":{"en":"Night Raid"}}]})"));
    }
};

TEST_F(EditorBoardTest, OffersTheShowcaseEditorOnlyWhenTheServerDoes)
{
    ready(readyJson(kGuilds, R"("features":["showcase"])"));
    ProfileEdits edits(*store, std::nullopt);
    EditorBoard board(*store, edits);
    ASSERT_NE(board.showcaseEditor(), nullptr);
    EXPECT_EQ(board.placeholders(), nullptr);
    // The showcase arrives by a load that ends later, and the board takes it over on refresh(), so
    // each poll refreshes before it looks at the note.
    ASSERT_TRUE(waitUntil([&] {
        board.refresh();
        return board.showcaseEditor()->noteField()->text() == u"gg";
    }));
}

TEST_F(EditorBoardTest, ShowsThePlaceholdersWithoutTheShowcase)
{
    ready();
    ProfileEdits edits(*store, std::nullopt);
    EditorBoard board(*store, edits);
    EXPECT_EQ(board.showcaseEditor(), nullptr);
    ASSERT_NE(board.placeholders(), nullptr);
    QStringList titles;
    // The search goes through all descendants and adds even empty names, so the placeholders may
    // hold no widget but the five blocks, in this order.
    for (const QWidget *block : board.placeholders()->findChildren<QWidget *>())
        titles << block->accessibleName();
    EXPECT_EQ(titles, (QStringList{"Favourite game", "Playing now", "Want to try", "When I'm online", "Achievements"}));
}

}  // namespace

} // namespace tarvolin
