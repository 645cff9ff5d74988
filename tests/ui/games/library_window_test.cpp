// The game library window over the fake backend: the grid at several widths, the orders and the
// search over the loaded list, what a tap does in each mode, the selection limit, the catalog in
// pick mode with its delay and its stale answers, the load's failure, the Steam import's end,
// and the dialog's two forms.
#include "library_fixture.h"

#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/games/steam_link.h"
#include "state/store/settings_hook.h"
#include "support/named_cases.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/games/game_window.h"
#include "ui/games/library_grid_view.h"
#include "ui/games/library_window.h"
#include "ui/shown_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// One call of LibraryGrid::at() and the layout it must give. The rows fit one column per full 150
// of width, held between three and six: 640 gives 4 and 760 gives 5, while 300 gives 3 instead of
// 2 and 1400 gives 6 instead of 9. Compact has three columns even at 600, with a smaller gap.
struct GridCase
{
    const char *name;
    int width;
    bool compact;
    // Text lines under the cover, each adding 21 to the tile height.
    int lines;
    int columns;
    int gap;
    // The cover is one and a half times as high as its column is wide, followed by 6 and the text
    // lines. At 640 with four columns: (640 - 36) / 4 = 151 wide, 226.5 high, and 226.5 + 6 + 21 =
    // 253.5 in all.
    qreal tileHeight;
};

// 3 columns at 600: (600 - 24) / 3 = 192 wide, 288 + 6 + 42 high.
const GridCase kGrids[] = {
    {"compact_is_three", 600, true, 2, 3, 8, (600 - 16) / 3.0 * 1.5 + 6 + 42},
    {"narrow_holds_three", 300, false, 2, 3, 12, (300 - 24) / 3.0 * 1.5 + 6 + 42},
    {"one_per_150", 640, false, 1, 4, 12, (640 - 36) / 4.0 * 1.5 + 6 + 21},
    {"in_common_three_lines", 760, false, 3, 5, 12, (760 - 48) / 5.0 * 1.5 + 6 + 63},
    {"wide_holds_six", 1400, false, 2, 6, 12, (1400 - 60) / 6.0 * 1.5 + 6 + 42},
};

class LibraryGridAt : public testing::TestWithParam<GridCase> {};

TEST_P(LibraryGridAt, HasItsColumnsGapsAndHeight)
{
    const GridCase &row = GetParam();
    const LibraryGrid grid = LibraryGrid::at(row.width, row.compact, row.lines);
    EXPECT_EQ(grid.columns, row.columns);
    EXPECT_EQ(grid.gap, row.gap);
    EXPECT_NEAR(grid.tileHeight, row.tileHeight, 0.01);
    // Tiles are numbered from zero, so with three columns tile 3 is the first of the second row.
    EXPECT_NEAR(grid.tile(row.columns).top(), row.tileHeight + LibraryGrid::kRowGap, 0.01);   // the second row
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryGridAt, testing::ValuesIn(kGrids), CaseName());

// One way of asking for the list and the titles expected back, in order.
struct OrderCase
{
    const char *name;
    // Empty means the user chose nothing, and effectiveOrder() decides: by recent play, or by name
    // while the hours are hidden. A chosen order wins over both.
    std::optional<LibraryOrder> chosen;
    bool hoursHidden;
    QString query;
    QStringList expected;
};

// alpha: 50 in all; beta: 30 in 14 days, 10 in all; Gamma: 30 in 14 days, 90 in all; Delta: none.
const OrderCase kOrders[] = {
    {"recent_by_default_ties_by_total", std::nullopt, false, {}, {"Gamma", "beta", "alpha", "Delta"}},
    {"by_name_while_hours_hidden", std::nullopt, true, {}, {"alpha", "beta", "Delta", "Gamma"}},
    {"hours_absent_last", LibraryOrder::Hours, false, {}, {"Gamma", "alpha", "beta", "Delta"}},
    {"chosen_order_holds_while_hidden", LibraryOrder::Hours, true, {}, {"Gamma", "alpha", "beta", "Delta"}},
    {"query_any_case_trimmed", LibraryOrder::Name, false, QStringLiteral("  TA "), {"beta", "Delta"}},
};

// Works on a hand-made load, without backend or window. By recent play Gamma and beta tie at 30,
// and Gamma leads with 90 minutes in all against 10; alpha follows with a total only, Delta with
// nothing. By name, case is ignored, or Delta and Gamma would come before alpha.
TEST(LibraryOrders, SortAndFilterTheLoadedList)
{
    LibraryLoad load;
    // Stores the card and the owned game under the same id, which is how a title is found for an
    // entry.
    auto add = [&](const QString &id, const QString &title, std::optional<qint64> total, std::optional<qint64> recent) {
        load.cards.insert(id, GameCard{.id = id, .titles = {{QStringLiteral("en"), title}}});
        load.games.append(OwnedGame{.gameId = id, .minutesTotal = total, .minutes14d = recent});
    };
    add("1", "alpha", 50, std::nullopt);
    add("2", "beta", 10, 30);
    add("3", "Gamma", 90, 30);
    add("4", "Delta", std::nullopt, std::nullopt);
    for (const OrderCase &row : kOrders) {
        QStringList shown;
        for (const OwnedGame &entry : shownGames(load, row.query, effectiveOrder(row.chosen, row.hoursHidden), u"en"))
            shown << load.cards.value(entry.gameId).name(u"en");
        // All rows run in one test, so the row's name is printed to tell which one failed.
        EXPECT_EQ(shown, row.expected) << row.name;
    }
}

// Holds the one library window a test opens and finds its parts by object name. Lookups go through
// the visible children, because a change in the window can leave replaced widgets behind for a
// while. Tests register the answers first, then call open(), then look.
class LibraryWindowTest : public LibraryFixture
{
protected:
    // The window works on the store, so it is deleted here, while the base fixture still has it.
    ~LibraryWindowTest() override { delete shown; }

    // Waits for the end of loading, not for success: the body can then be the library, the
    // catalog, the empty state, an import or a failure, and the test checks which. The fixed size
    // keeps the layout the same between runs.
    LibraryWindow *open(LibraryWindow::Inputs inputs)
    {
        shown = new LibraryWindow(std::move(inputs), &window);
        shown->setGeometry(0, 0, 1000, 820);
        shown->show();
        EXPECT_TRUE(waitUntil([this] { return shown->body() != LibraryWindow::Body::Loading; }));
        return shown;
    }
    // The plain own library. Tests add a friend, a pick callback or a selection to get the other
    // modes.
    LibraryWindow::Inputs own() { return {.workspace = *store}; }

    // The tiles once the grid has made them.
    QList<LibraryTile *> tiles(qsizetype atLeast = 1)
    {
        // Waits for at least this many tiles and then returns all that are shown, so exact counts
        // are left to the caller.
        EXPECT_TRUE(waitUntil([&] { return tilesIn(shown).size() >= atLeast; }));
        return tilesIn(shown);
    }
    // The shown control named `name`; the parts a change replaced linger, hidden, a moment.
    template<typename T = QWidget>
    T *named(const QString &name)
    {
        for (T *found : shown->findChildren<T *>(name)) {
            if (found->isVisibleTo(shown))
                return found;
        }
        return nullptr;
    }
    // Empty when no title is shown, so a comparison fails instead of crashing on null.
    QString titleText()
    {
        auto *title = named<ElidedLabel>(QStringLiteral("libraryTitle"));
        return title ? title->text() : QString();
    }
    // The shown tile of a game, once made.
    LibraryTile *tileOf(const QString &id)
    {
        // Stays null when the tile does not appear before the wait ends, so callers assert on it.
        // A tile far down a long list needs scrolling to first.
        LibraryTile *found = nullptr;
        waitUntil([&] {
            for (LibraryTile *tile : shown->findChildren<LibraryTile *>(QStringLiteral("libraryGame-") + id)) {
                if (tile->isVisibleTo(shown))
                    found = tile;
            }
            return found != nullptr;
        });
        return found;
    }

    QPointer<LibraryWindow> shown;
};

TEST_F(LibraryWindowTest, OwnLibraryShowsPlayTimesPinsAndTheMissingCount)
{
    titled(11, 13);
    // Three of the four entries have a card. The 2 is the answer's own count of missing games,
    // separate from entry 99, and brings up the note below the list.
    library({owned("11", 600, 120), owned("12", 59), owned("13", std::nullopt), owned("99", 5)}, 2);
    open(own());
    EXPECT_EQ(titleText(), "Library");
    EXPECT_EQ(named<ElidedLabel>(QStringLiteral("librarySubtitle"))->text(), "3 games");   // 99 has no card
    const QList<LibraryTile *> shownTiles = tiles(3);
    EXPECT_EQ(titlesOf(shownTiles), (QStringList{"Game 11", "Game 12", "Game 13"}));
    ASSERT_EQ(shownTiles[0]->spec().lines.size(), 1);
    // 120 recent minutes read as 2 h and 600 in all as 10 h. Game 12 has only a total, so its line
    // holds that alone.
    EXPECT_EQ(shownTiles[0]->spec().lines[0].text(), "2 h in 2 weeks · 10 h");
    EXPECT_EQ(shownTiles[1]->spec().lines[0].text(), "59 min");
    EXPECT_TRUE(shownTiles[2]->spec().lines.isEmpty());
    // The fixture's profile pins game 11.
    EXPECT_TRUE(shownTiles[0]->spec().pinned);
    EXPECT_FALSE(shownTiles[1]->spec().pinned);
    EXPECT_TRUE(named(QStringLiteral("libraryOrder")));
    EXPECT_TRUE(named(QStringLiteral("libraryMissing")));
    auto *grid = named<LibraryGridView>(QStringLiteral("libraryGrid"));
    ASSERT_TRUE(grid);
    // The grid leaves room for two text lines here; with hidden hours it is one.
    EXPECT_EQ(grid->grid().tileHeight, LibraryGrid::at(grid->width(), false, 2).tileHeight);

    // The search narrows the loaded list by title, and only "Game 12" contains this text.
    shown->field()->setText(QStringLiteral("12"));
    EXPECT_EQ(titlesOf(tiles()), QStringList{"Game 12"});
    EXPECT_FALSE(named(QStringLiteral("libraryMissing")));   // only under the whole list
    shown->field()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(named(QStringLiteral("noLibraryMatch")));
    EXPECT_FALSE(named(QStringLiteral("findInCatalog")));    // only where the catalog is offered
}

TEST_F(LibraryWindowTest, HiddenHoursShowTheNoteAndSortByName)
{
    titled(11, 13);
    // Renaming game 12 makes the order by name differ from the order of the ids.
    titles.insert("12", "Alpha");
    // No entry has a total, which is what counts as hidden hours. The 30 recent minutes of game 11
    // change nothing: they neither move it to the front nor show on its tile.
    library({owned("11", std::nullopt, 30), owned("12", std::nullopt), owned("13", std::nullopt)});
    open(own());
    EXPECT_TRUE(named(QStringLiteral("libraryNote")));
    EXPECT_FALSE(named(QStringLiteral("libraryOrder")));
    const QList<LibraryTile *> shownTiles = tiles(3);
    EXPECT_EQ(titlesOf(shownTiles), (QStringList{"Alpha", "Game 11", "Game 13"}));
    EXPECT_TRUE(shownTiles[1]->spec().lines.isEmpty());
    auto *grid = named<LibraryGridView>(QStringLiteral("libraryGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->grid().tileHeight, LibraryGrid::at(grid->width(), false, 1).tileHeight);
}

// A mode of the window, with the title it must show. The test turns the mode into inputs and
// checks what a tap on game 12 does.
struct TapCase
{
    const char *name;
    // Own uses the plain inputs, Common adds a friend, Pick a callback and Select a selection.
    enum Mode { Own, Common, Pick, Select } mode;
    const char *title;
};

const TapCase kTaps[] = {
    {"own_opens_the_page", TapCase::Own, "Library"},
    {"common_opens_the_page", TapCase::Common, "In common with Two"},
    {"pick_tells_the_caller", TapCase::Pick, "Choose a game"},
    {"select_toggles", TapCase::Select, "Games for matching"},
};

class LibraryTaps : public LibraryWindowTest, public testing::WithParamInterface<TapCase> {};

TEST_P(LibraryTaps, DoWhatTheModeSays)
{
    const TapCase &row = GetParam();
    titled(11, 12);
    library({owned("11", 100), owned("12", 50)});
    // Game 12 is in both answers, so the same tile can be tapped in each mode.
    common({owned("12", 300)});
    // These three answers are for the game page, which opens in the own and common modes.
    backend.on("GET", "/api/v1/games/12", FakeReply::json(200, R"({"id":"12","titles":{"en":"Game 12"}})"));
    backend.on("GET", "/api/v1/games/12/storefront", FakeReply::json(200, R"({"status":"ok"})"));
    backend.on("GET", "/api/v1/games/12/viewer", FakeReply::json(200, R"({"pinned":false})"));
    // Both callbacks write here, so an empty list also proves that opening a page reported
    // nothing.
    QStringList heard;
    LibraryWindow::Inputs inputs = own();
    if (row.mode == TapCase::Common)
        inputs.friendId = QStringLiteral("2");
    if (row.mode == TapCase::Pick) {
        inputs.onPick = [&](const QString &id) { heard << id; };
        inputs.libraryOnly = true;
    }
    if (row.mode == TapCase::Select)
        inputs.selection = LibrarySelection{.chosen = {}, .maximum = 24, .changed = [&](const QStringList &ids) { heard << ids.join(','); }};
    open(std::move(inputs));
    EXPECT_EQ(titleText(), row.title);
    LibraryTile *tile = tileOf("12");
    ASSERT_TRUE(tile);
    if (row.mode == TapCase::Common) {
        // One line per person: the own 50 minutes from the library answer, and Two's 300 minutes,
        // or 5 h, from the common one.
        ASSERT_EQ(tile->spec().lines.size(), 2);
        EXPECT_EQ(tile->spec().lines[0].text(), "You 50 min");
        EXPECT_EQ(tile->spec().lines[1].text(), "Two 5 h");
    }
    tile->click();
    switch (row.mode) {
    case TapCase::Own:
    case TapCase::Common:
        ASSERT_TRUE(waitUntil([this] { return window.findChild<GameWindow *>(); }));
        EXPECT_TRUE(heard.isEmpty());
        window.findChild<GameWindow *>()->reject();
        // Closing does not remove the page at once, so the test waits until it is gone before the
        // fixture is taken down.
        ASSERT_TRUE(waitUntil([this] { return !window.findChild<GameWindow *>(); }));
        break;
    case TapCase::Pick:
        EXPECT_EQ(heard, QStringList{"12"});
        break;
    case TapCase::Select:
        EXPECT_EQ(heard, QStringList{"12"});
        EXPECT_EQ(named<QLabel>(QStringLiteral("selectedCount"))->text(), "1 of 24 selected");
        ASSERT_TRUE(tileOf("12"));
        // The tile is looked up again because the first tap may have replaced it. The second tap
        // takes the game out, and the callback gets the whole selection each time, here an empty
        // list that joins to "".
        tileOf("12")->click();
        EXPECT_EQ(heard, (QStringList{"12", ""}));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryTaps, testing::ValuesIn(kTaps), CaseName());

TEST_F(LibraryWindowTest, SelectionStopsAtItsMaximum)
{
    titled(11, 36);
    QByteArrayList items;
    QStringList chosen;
    for (int id = 11; id <= 36; ++id) {
        // Ids 11 to 36 make 26 games, of which 11 to 34, 24 in all, start as chosen. The minutes
        // fall from 989 to 964 as the ids rise, so 11 comes first in the list and 36 last.
        items << owned(QByteArray::number(id), 1000 - id);
        if (id <= 34)
            chosen << QString::number(id);
    }
    library(items);
    QList<QStringList> heard;
    open({.workspace = *store,
          .selection = LibrarySelection{.chosen = chosen, .maximum = 24, .changed = [&](const QStringList &ids) { heard << ids; }}});
    EXPECT_EQ(named<QLabel>(QStringLiteral("selectedCount"))->text(), "24 of 24 selected");
    EXPECT_EQ(named<QLabel>(QStringLiteral("selectionHint"))->text(), "Deselect a game before choosing another one.");
    // A scroll bar cuts the value down to its maximum, so this goes to the end, where the unchosen
    // game 36 is.
    named<QScrollArea>(QStringLiteral("libraryScroll"))->verticalScrollBar()->setValue(100000);
    LibraryTile *free = tileOf("36");
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->hasAction());
    EXPECT_FALSE(free->isEnabled());
    // A click at the limit must not reach the callback, or the selection would grow to 25.
    free->click();
    EXPECT_TRUE(heard.isEmpty());

    named<QScrollArea>(QStringLiteral("libraryScroll"))->verticalScrollBar()->setValue(0);
    LibraryTile *chosenTile = tileOf("11");
    ASSERT_TRUE(chosenTile);
    EXPECT_TRUE(chosenTile->isChecked());
    chosenTile->click();
    ASSERT_EQ(heard.size(), 1);
    // The callback gets everything still chosen, 24 - 1 = 23 games, not just the one removed.
    EXPECT_EQ(heard[0].size(), 23);
    EXPECT_FALSE(heard[0].contains("11"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("selectionHint"))->text(), "Select a marked game again to remove it.");
    named<QScrollArea>(QStringLiteral("libraryScroll"))->verticalScrollBar()->setValue(100000);
    // With one place free, game 36 can be chosen again. Each pass looks the tile up anew, since
    // the change may have replaced it.
    ASSERT_TRUE(waitUntil([&] { return tileOf("36") && tileOf("36")->hasAction(); }));
    named<QAbstractButton>(QStringLiteral("selectionDone"))->click();
    EXPECT_EQ(shown->result(), QDialog::Accepted);
}

TEST_F(LibraryWindowTest, CatalogSearchWaitsForTwoLettersAndDropsStaleAnswers)
{
    titled(11, 13);
    library({});
    // One-time answers are used in the order of the requests: the first search gets this late one
    // with game 11, the second gets the next one at once. The later request is therefore answered
    // first.
    backend.once("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[{"id":"11","name":"Game 11"}]})").delayed(300ms));
    backend.once("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[{"id":"12","name":"Game 12"},{"id":"77","name":"Unknown"}]})"));
    QStringList picked;
    open({.workspace = *store, .onPick = [&](const QString &id) { picked << id; }, .current = QStringLiteral("12")});
    // An empty library opens the catalog, with its own library unavailable.
    EXPECT_EQ(shown->body(), LibraryWindow::Body::Catalog);
    EXPECT_TRUE(named(QStringLiteral("libraryNote")));
    EXPECT_EQ(shown->search(), LibraryWindow::Search::None);

    // One letter is below the minimum of two, so not even the delay starts.
    shown->field()->setText(QStringLiteral("g"));
    EXPECT_FALSE(shown->searchTimer()->isActive());
    EXPECT_EQ(shown->search(), LibraryWindow::Search::None);
    shown->field()->setText(QStringLiteral("ga"));
    EXPECT_TRUE(shown->searchTimer()->isActive());
    EXPECT_EQ(shown->searchTimer()->interval(), 300);
    // Typing alone sends nothing; the request waits for the timer.
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/games").isEmpty());
    // QTimer keeps its timeout signal private, so it is invoked by name, which also saves the real
    // wait.
    QMetaObject::invokeMethod(shown->searchTimer(), "timeout");   // 300 ms of quiet
    EXPECT_EQ(shown->search(), LibraryWindow::Search::Running);
    // Enter searches at once; the first answer, whenever it comes, is no longer shown.
    shown->field()->setText(QStringLiteral("gam"));
    Q_EMIT shown->field()->returnPressed();
    EXPECT_FALSE(shown->searchTimer()->isActive());
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", "/api/v1/games").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return shown->search() == LibraryWindow::Search::Done; }));
    // Waits 400 ms, longer than the 300 ms delay of the first answer. If that answer were
    // accepted, game 11 would replace 12 below.
    settleEventLoop(400);
    EXPECT_EQ(shown->found(), QStringList{"12"});   // 77 has no card
    const QUrlQuery asked = backend.requestsTo("GET", "/api/v1/games").last().queryItems();
    EXPECT_EQ(asked.queryItemValue("q"), "gam");
    const QList<LibraryTile *> found = tiles();
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0]->isChecked());   // the current game
    // The own library is empty, so every game found in the catalog carries this line.
    EXPECT_EQ(found[0]->spec().lines[0].text(), "Not in your library");
    found[0]->click();
    EXPECT_EQ(picked, QStringList{"12"});

    // Back under two letters: no search is kept.
    shown->field()->setText(QStringLiteral("g"));
    EXPECT_EQ(shown->search(), LibraryWindow::Search::None);
}

TEST_F(LibraryWindowTest, NoMatchInThePickerLeadsIntoTheCatalog)
{
    titled(11, 12);
    // One owned game is enough for the picker to open on the library instead of the catalog.
    library({owned("11", 10)});
    backend.on("GET", "/api/v1/games", FakeReply::json(200, R"({"items":[{"id":"12","name":"Game 12"}]})"));
    open({.workspace = *store, .onPick = [](const QString &) {}});
    EXPECT_EQ(shown->body(), LibraryWindow::Body::Library);
    // In the library this only filters the loaded list. The single catalog request counted at the
    // end shows that typing sent none.
    shown->field()->setText(QStringLiteral("zelda"));
    auto *find = named<QAbstractButton>(QStringLiteral("findInCatalog"));
    ASSERT_TRUE(find);
    find->click();
    EXPECT_EQ(shown->body(), LibraryWindow::Body::Catalog);
    // The text is carried over and searched for without being typed again.
    EXPECT_EQ(shown->field()->text(), "zelda");
    ASSERT_TRUE(waitUntil([&] { return shown->search() == LibraryWindow::Search::Done; }));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games").size(), 1);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games")[0].queryItems().queryItemValue("q"), "zelda");
}

TEST_F(LibraryWindowTest, AFailedLoadOffersAnotherTry)
{
    titled(11, 11);
    // The one-time failure answers the first load, and the standing answer set after it serves the
    // second try.
    backend.once("GET", "/api/v1/me/games", FakeReply::json(503, R"({"error":"unavailable"})"));
    library({owned("11", 10)});
    open(own());
    EXPECT_EQ(shown->body(), LibraryWindow::Body::Failed);
    // Without a loaded list there is no count to show.
    EXPECT_FALSE(named(QStringLiteral("librarySubtitle")));
    named<QAbstractButton>(QStringLiteral("reloadLibrary"))->click();
    ASSERT_TRUE(waitUntil([&] { return shown->body() == LibraryWindow::Body::Library; }));
    EXPECT_EQ(titlesOf(tiles()), QStringList{"Game 11"});
}

// Who the empty library belongs to, the state of the Steam link, and whether an explanation and a
// connect button are expected.
struct EmptyCase
{
    const char *name;
    bool common;
    QByteArray steam;
    bool text;
    bool connect;
};

const EmptyCase kEmpty[] = {
    {"own_unlinked_offers_steam", false, kSteamUnlinked, true, true},
    {"own_linked_explains_only", false, steamLinked("ok"), true, false},
    {"in_common_says_little", true, kSteamUnlinked, false, false},
};

class LibraryEmpty : public LibraryWindowTest, public testing::WithParamInterface<EmptyCase> {};

TEST_P(LibraryEmpty, SaysWhatComesHere)
{
    const EmptyCase &row = GetParam();
    // Replaces the fixture's unlinked answer, and must do so before the window asks for it.
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, row.steam));
    library({});
    common({});
    QStringList asked;
    // Records the settings page asked for, so no settings window has to open.
    SettingsHook::set(*store, [&](const QString &page) { asked << page; });
    LibraryWindow::Inputs inputs = own();
    if (row.common)
        inputs.friendId = QStringLiteral("2");
    open(std::move(inputs));
    if (!row.common) {
        // The link loads apart from the library, and the button depends on it, so checking before
        // it arrives could miss the button. In common, neither text nor button is expected, so
        // there is nothing to wait for.
        ASSERT_TRUE(waitUntil([&] { return shown->steam()->link().has_value(); }));
    }
    EXPECT_EQ(shown->body(), LibraryWindow::Body::Empty);
    auto *state = named<EmptyState>(QString());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->title(), "Your games will show up here");
    EXPECT_EQ(!state->text().isEmpty(), row.text);
    auto *connect = named<QAbstractButton>(QStringLiteral("connectSteam"));
    EXPECT_EQ(connect != nullptr, row.connect);
    if (connect) {
        connect->click();
        EXPECT_EQ(asked, QStringList{"Connections"});
        // Going to the settings also closes the library, without accepting it.
        EXPECT_EQ(shown->result(), QDialog::Rejected);
        EXPECT_FALSE(shown->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryEmpty, testing::ValuesIn(kEmpty), CaseName());

TEST_F(LibraryWindowTest, AFinishedSteamImportReloadsOnce)
{
    titled(11, 12);
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, steamLinked("running")));
    library({});
    open(own());
    // The list can arrive before the link, and only the two together, no games and a running sync,
    // show an import.
    ASSERT_TRUE(waitUntil([&] { return shown->body() == LibraryWindow::Body::Importing; }));
    EXPECT_TRUE(named(QStringLiteral("importingGames")));
    // No second import can be started while one is running.
    EXPECT_FALSE(named<QAbstractButton>(QStringLiteral("refreshSteam"))->isEnabled());
    // Both answers change before the link is loaded again, so the reload that follows finds the
    // two games.
    library({owned("11", 10), owned("12", 20)});
    backend.on("GET", "/api/v1/me/steam", FakeReply::json(200, steamLinked("ok", "2026-05-01T09:00:00Z")));
    const qsizetype loads = backend.requestsTo("GET", "/api/v1/me/games").size();
    // Loads the link by hand. The window sees its status go from running to ok, takes that as the
    // end of the import and fetches the list once more.
    runTask(shown->steam()->load());
    ASSERT_TRUE(waitUntil([&] { return shown->body() == LibraryWindow::Body::Library; }));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/games").size(), loads + 1);
    EXPECT_TRUE(named<QAbstractButton>(QStringLiteral("refreshSteam"))->isEnabled());
    EXPECT_TRUE(named<ElidedLabel>(QStringLiteral("librarySubtitle"))->text().startsWith("2 games · updated "));
    // Another quiet change is no import ending.
    runTask(shown->steam()->load());
    // The link was ok before and after this load, so no import ended. The pause gives a wrong
    // extra request time to show up in the count.
    settleEventLoop();
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/games").size(), loads + 1);
}

TEST_F(LibraryWindowTest, EmbeddedItClosesTheDialogAroundIt)
{
    titled(11, 11);
    library({owned("11", 10)});
    QDialog outer(&window);
    auto *column = new QVBoxLayout(&outer);
    QStringList picked;
    // Here the library is an ordinary child widget inside another dialog, not a window of its own,
    // so closing it has to act on `outer`.
    LibraryWindow *inside = LibraryWindow::embedded(
        {.workspace = *store, .onPick = [&](const QString &id) { picked << id; }}, &outer);
    column->addWidget(inside);
    outer.resize(1000, 800);
    outer.show();
    EXPECT_FALSE(inside->isWindow());
    ASSERT_TRUE(waitUntil([&] { return inside->body() == LibraryWindow::Body::Library; }));
    // Given a pick callback and no limit to the library, the catalog is offered.
    EXPECT_TRUE(inside->canBrowseCatalog());
    QAbstractButton *close = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QAbstractButton *found : inside->findChildren<QAbstractButton *>(QStringLiteral("closeLibrary"))) {
            if (found->isVisibleTo(inside))
                close = found;
        }
        return close != nullptr;
    }));
    close->click();
    // The close button rejects the surrounding dialog, and the caller hears of no pick.
    EXPECT_EQ(outer.result(), QDialog::Rejected);
    EXPECT_FALSE(outer.isVisible());
    EXPECT_TRUE(picked.isEmpty());
}

// A width of the parent window and the form expected from openLibrary() at that width.
struct FormCase
{
    const char *name;
    int width;
    bool compact;
    // Only printed when the check of the button's side fails; the icon itself is not compared.
    const char *icon;
};

const FormCase kForms[] = {
    {"narrow_fills_the_window", 700, true, "chevron-left"},
    {"wide_is_framed", 1200, false, "close"},
};

// Starts from the plain fixture because openLibrary() creates and owns the flow of the window
// itself.
class LibraryForms : public LibraryFixture, public testing::WithParamInterface<FormCase> {};

TEST_P(LibraryForms, OpenByTheWindowsWidth)
{
    const FormCase &row = GetParam();
    titled(11, 11);
    library({owned("11", 10)});
    // The form follows the parent's width, so the size is set before opening.
    window.resize(row.width, 800);
    // The outer optional tells whether openLibrary() has returned, the inner one whether a game
    // was picked.
    std::optional<std::optional<QString>> result;
    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // named variable that outlives every suspension.
    auto run = [&]() -> QCoro::Task<> { result = co_await openLibrary(&window, *store, LibraryMode{.pick = true}); };
    QCoro::Task<> running = run();
    LibraryWindow *library = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (library = window.findChild<LibraryWindow *>()) && library->isVisible(); }));
    EXPECT_EQ(library->isCommon(), false);
    EXPECT_FALSE(library->canBrowseCatalog());   // a pick through openLibrary stays in the library
    QWidget *close = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *found : library->findChildren<QWidget *>(QStringLiteral("closeLibrary"))) {
            if (found->isVisibleTo(library))
                close = found;
        }
        return close != nullptr;
    }));
    const QRect place(close->mapTo(library, QPoint(0, 0)), close->size());
    // The button is on the left half in the compact form and on the right in the framed one.
    EXPECT_EQ(place.center().x() < library->width() / 2, row.compact) << row.icon;
    // The framed form is narrower than its parent; the compact one is not.
    EXPECT_EQ(library->width() < window.width(), !row.compact);
    LibraryTile *tile = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (LibraryTile *found : library->findChildren<LibraryTile *>(QStringLiteral("libraryGame-11"))) {
            if (found->isVisibleTo(library))
                tile = found;
        }
        return tile != nullptr;
    }));
    // The tap ends the wait inside openLibrary(), which hands back the picked id.
    tile->click();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QStringLiteral("11"));
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryForms, testing::ValuesIn(kForms), CaseName());

} // namespace

} // namespace tarvolin
