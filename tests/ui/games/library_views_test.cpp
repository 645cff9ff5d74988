// The two small ways into the library over the fake backend: the library entry's count, covers
// and reload on a new import time, and the games in common with their six slots, the details
// box and its play times.
#include "library_fixture.h"

#include "support/named_cases.h"
#include "ui/common/elided_label.h"
#include "ui/games/common_games.h"
#include "ui/games/library_entry.h"
#include "ui/games/library_window.h"

#include <QLabel>
#include <QTimeZone>
#include <QPushButton>

namespace tarvolin {

namespace {

// Both views are built as children of the fixture's window and load through its store as soon as
// they exist, so a test registers its answers with library() and common() before calling
// showEntry() or showCommon(). Whatever a test creates here is destroyed before the base fixture's
// members.
class LibraryViews : public LibraryFixture
{
protected:
    // A derived destructor runs before the base members are destroyed, so the store and `window`
    // still exist here. A test makes only one of the two views; deleting the other, null pointer
    // does nothing.
    ~LibraryViews() override
    {
        // Anything opened from the views goes before the store.
        qDeleteAll(window.findChildren<LibraryWindow *>());
        delete entry;
        delete games;
    }

    // Returns only once the count has arrived, so the library answer must be registered first and
    // must succeed. A test of a failing load has to build the entry itself.
    LibraryEntry *showEntry(std::optional<QDateTime> syncedAt = std::nullopt)
    {
        entry = new LibraryEntry(*store, std::move(syncedAt), &window);
        entry->resize(400, LibraryEntry::kHeight);
        entry->show();
        EXPECT_TRUE(waitUntil([this] { return entry->count().has_value(); }));
        return entry;
    }
    // Neither shows the view nor waits for it: the view makes itself visible after a successful
    // load, and that is what the callers wait for or rule out. Account 2 is Two.
    CommonGames *showCommon()
    {
        games = new CommonGames(*store, QStringLiteral("2"), &window);
        games->resize(460, 300);
        return games;
    }
    // The number of own-library requests so far; tests compare it before and after an action.
    qsizetype libraryLoads() const { return backend.requestsTo("GET", "/api/v1/me/games").size(); }

    QPointer<LibraryEntry> entry;
    QPointer<CommonGames> games;
};

TEST_F(LibraryViews, EntryCountsEveryGameAndShowsTheMostPlayedCovers)
{
    // Ten games; 20, 19 and 18 are the most played but the catalog knows none of the three.
    titled(11, 17);
    QByteArrayList items;
    for (int id = 11; id <= 20; ++id)
        items << owned(QByteArray::number(id), id * 10);
    // A game without play time still counts: ten timed entries and this one make 11. Of the four
    // most played, 20 with 200 minutes down to 17 with 170, only 17 has a card, and 16 does not
    // move up to fill a gap.
    items << owned("21", std::nullopt);
    library(items);
    showEntry();
    EXPECT_EQ(entry->count(), 11);
    ASSERT_EQ(entry->covers().size(), 1);
    EXPECT_EQ(entry->covers()[0].id, "17");
    EXPECT_EQ(entry->line(), "11 games");
}

TEST_F(LibraryViews, EntryOfAnEmptyLibraryCountsNoneAndOpensTheLibrary)
{
    library({});
    showEntry();
    EXPECT_TRUE(entry->covers().isEmpty());
    EXPECT_EQ(entry->line(), "0 games");
    entry->click();
    LibraryWindow *library = nullptr;
    // The window opens asynchronously. The assignment inside the condition leaves the pointer set
    // for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (library = window.findChild<LibraryWindow *>()) && library->isVisible(); }));
    EXPECT_FALSE(library->isPicking());
    EXPECT_FALSE(library->isCommon());
    library->reject();
}

TEST_F(LibraryViews, EntryReloadsOnlyForAnotherImportTime)
{
    titled(11, 12);
    library({owned("11", 10)});
    const QDateTime first(QDate(2026, 4, 30), QTime(11, 0), QTimeZone::utc());
    showEntry(first);
    // Only the start is compared, because the rest depends on the clock at the time of the run.
    EXPECT_TRUE(entry->line().startsWith("1 game · updated "));
    const qsizetype loads = libraryLoads();
    entry->setSyncedAt(first);
    settleEventLoop();
    EXPECT_EQ(libraryLoads(), loads);

    // The new answer has to be in place before the import time changes, since that change starts
    // the request. Game 12 then leads the covers with 20 minutes against 10.
    library({owned("11", 10), owned("12", 20)});
    entry->setSyncedAt(first.addSecs(3600));
    ASSERT_TRUE(waitUntil([this] { return entry->count() == 2; }));
    EXPECT_EQ(libraryLoads(), loads + 1);
    EXPECT_EQ(entry->covers().first().id, "12");
}

TEST_F(LibraryViews, EntryWithoutAnAnswerShowsOnlyTheImportTime)
{
    backend.on("GET", "/api/v1/me/games", FakeReply::json(503, R"({"error":"unavailable"})"));
    // Built by hand because showEntry() waits for a count, which a 503 never brings.
    entry = new LibraryEntry(*store, QDateTime::currentDateTimeUtc(), &window);
    entry->show();
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    // Gives the entry time to handle the failure; nothing visible marks that moment.
    settleEventLoop();
    EXPECT_FALSE(entry->count());
    EXPECT_EQ(entry->line(), "updated now");
}

// `games` counts the common games that have a card, `posters` the covers expected for them.
struct SlotsCase
{
    const char *name;
    int games;
    int posters;
    const char *more;   // the "+n" slot; none when all are shown
};

// There are six slots. Six games fill them all; with seven the last slot turns into the button,
// leaving five posters and 7 - 5 = 2 for its "+2".
const SlotsCase kSlots[] = {
    {"six_fit", 6, 6, nullptr},
    {"seven_show_five_and_more", 7, 5, "+2"},
};

class CommonSlots : public LibraryViews, public testing::WithParamInterface<SlotsCase> {};

TEST_P(CommonSlots, ShowSixOrFiveAndTheRest)
{
    const SlotsCase &row = GetParam();
    titled(11, 30);
    QByteArrayList items;
    for (int id = 11; id < 11 + row.games; ++id)
        items << owned(QByteArray::number(id), 60);
    items << owned("99", 60);   // no card: neither shown nor counted
    library({});
    common(items);
    showCommon();
    ASSERT_TRUE(waitUntil([this] { return games->isVisibleTo(&window); }));
    EXPECT_EQ(games->findChild<QLabel *>(QStringLiteral("commonCount"))->text(), QString::number(row.games));
    int posters = 0;
    // findChildren() matches whole object names, so the prefix shared by the posters is checked by
    // hand.
    for (QWidget *child : games->findChildren<QWidget *>()) {
        if (child->objectName().startsWith("commonGame-"))
            ++posters;
    }
    EXPECT_EQ(posters, row.posters);
    auto *more = games->findChild<QPushButton *>(QStringLiteral("moreCommonGames"));
    // A missing button and a null `more` both become an empty string, so one comparison covers
    // both cases.
    EXPECT_EQ(more ? more->accessibleName() : QString(), row.more ? QString(row.more) : QString());
    if (more) {
        more->click();
        LibraryWindow *library = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (library = window.findChild<LibraryWindow *>()) && library->isVisible(); }));
        EXPECT_TRUE(library->isCommon());
        library->reject();
    }
}

INSTANTIATE_TEST_SUITE_P(CommonGames, CommonSlots, testing::ValuesIn(kSlots), CaseName());

TEST_F(LibraryViews, CommonDetailsFollowThePointerWithBothPlayTimes)
{
    titled(11, 12);
    library({owned("11", 120)});
    common({owned("11", 30), owned("12", std::nullopt)});
    showCommon();
    ASSERT_TRUE(waitUntil([this] { return games->isVisibleTo(&window); }));
    // Joins the label texts of the visible details box, so one string checks names, times and
    // their order.
    auto times = [this] {
        QStringList shown;
        for (QWidget *box : games->findChildren<QWidget *>(QStringLiteral("commonDetails"))) {
            if (!box->isVisibleTo(games))
                continue;   // replaced, on its way out
            for (QLabel *label : box->findChildren<QLabel *>())
                shown << label->text();
        }
        return shown.join('|');
    };
    EXPECT_EQ(games->focused(), "11");   // the first in server order
    EXPECT_EQ(games->findChild<ElidedLabel *>(QStringLiteral("commonTitle"))->text(), "Game 11");
    // The own 120 minutes come from the library answer, Two's 30 from the games in common.
    EXPECT_EQ(times(), "You |2 h|Two |30 min");
    games->focus(QStringLiteral("12"));
    settleEventLoop();
    // No own time: a dash; theirs unknown: left out.
    EXPECT_EQ(times(), QStringLiteral("You |—"));
}

TEST_F(LibraryViews, CommonGamesStayHiddenWhenTheLoadFails)
{
    titled(11, 11);
    library({owned("11", 10)});
    backend.on("GET", "/api/v1/accounts/2/games/common", FakeReply::json(500, R"({"error":"internal"})"));
    showCommon();
    ASSERT_TRUE(waitUntil([this] { return !backend.requestsTo("GET", "/api/v1/accounts/2/games/common").isEmpty(); }));
    // Staying hidden is no event to wait for, so the failed answer is given time to take effect
    // first.
    settleEventLoop();
    EXPECT_FALSE(games->isVisibleTo(&window));
    EXPECT_FALSE(games->loaded());
}

} // namespace

} // namespace tarvolin
