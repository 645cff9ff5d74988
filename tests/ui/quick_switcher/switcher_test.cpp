// The quick switcher's window: what it lists with and without a query, its modes, its keys, and
// going somewhere through the store.
#include "ui/quick_switcher/switcher_fixture.h"

#include "state/store/place.h"
#include "support/named_cases.h"
#include "ui/common/snack_bars.h"
#include "ui/quick_switcher/open_switcher.h"
#include "ui/quick_switcher/switcher.h"
#include "ui/quick_switcher/switcher_list.h"
#include "design_system/segments.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QLineEdit>
#include <QTest>

namespace tarvolin {

namespace {

// Each line as the user reads it: a section label, or a row's icon (or star), name and marks.
QStringList lines(const SwitcherList *list)
{
    QStringList shown;
    for (const SwitcherEntry &entry : list->entries()) {
        // Section labels are entries but not rows: rowCount(), rowRect() and the selection skip
        // them, so an index into entries() is not a row number once there are sections.
        if (entry.kind == SwitcherEntry::Kind::Label) {
            shown << "== " + entry.text;
            continue;
        }
        QString line = (entry.star ? QStringLiteral("star") : entry.icon) + " " + entry.text;
        if (entry.mentions > 0)
            line += " @" + QString::number(entry.mentions);
        // A row with mentions is marked unread as well. Channel 102 has no unread flag of its own
        // as a place, yet its line reads "@3 unread".
        if (entry.unread)
            line += " unread";
        if (entry.muted)
            line += " muted";
        // In the lists expected below, the way back is the one row that carries this mark.
        if (entry.enter)
            line += " [Enter]";
        shown << line;
    }
    return shown;
}

// A window with the switcher over it. open() starts the switcher's task without waiting for its
// end; `closed` turns true when that task ends, and `followUps` counts how often the callback
// given to openSwitcher() ran. Tests then act on the switcher and compare placeNow() with the
// place they expect.
class SwitcherWindow : public SwitcherFixture
{
protected:
    SwitcherWindow()
    {
        window.resize(900, 640);
        // The window has to be visible, or the query field could not hold the focus that several
        // tests rely on.
        window.show();
    }

    // Opens a switcher over the window and gives it.
    Switcher *open()
    {
        // The task lasts as long as the switcher is open, so waiting for it here would block the
        // test. It runs up to its first wait before begin() returns, by which time the switcher
        // must exist. `closed` is replaced on each call and speaks for the latest switcher.
        closed = begin(openSwitcher(&window, *store, [this] { ++followUps; }));
        const QList<Switcher *> shown = window.findChildren<Switcher *>();
        for (Switcher *switcher : shown) {
            // An earlier switcher that has finished may still be a child of the window, so it is
            // passed over.
            if (!switcher->isFinished())
                return switcher;
        }
        ADD_FAILURE() << "no switcher over the window";
        return nullptr;
    }

    // The order of the buttons matters beyond the labels: other tests pick All, Mentions and
    // Unread from the same search by the indexes 0, 1 and 2.
    QStringList modeLabels(Switcher *switcher) const
    {
        QStringList labels;
        for (const QAbstractButton *option : switcher->modes()->findChildren<QAbstractButton *>())
            labels << option->text();
        return labels;
    }

    // Keys go to the query field even when they are meant for the list, so arrows and Enter have
    // to work while the user is typing.
    void key(Switcher *switcher, Qt::Key key) { QTest::keyClick(switcher->field(), key); }

    // Gives "home 300" for a conversation and "10 102" for a channel on a server, with "-" for a
    // missing id.
    QString placeNow() const
    {
        const Place &place = store->place();
        const QString channel = place.channelId().value_or("-");
        return place.home() ? "home " + channel : place.guildId().value_or("-") + " " + channel;
    }

    // Being a member of the derived fixture, the window is destroyed before the base's store and
    // preferences, and takes the switchers that are its children with it.
    QWidget window;
    std::shared_ptr<bool> closed;
    int followUps = 0;
};

TEST_F(SwitcherWindow, AnEmptyQueryStartsWithTheWayBackThenAtHandThenEverythingElse)
{
    // Two moves are needed: the second makes 201 the previous place, and so the way back. The
    // current place 301 is still listed, as Raid night.
    store->place().openPlace("201");
    store->place().openPlace("301");
    // 201 is the way back and at hand: it shows once, as the way back. 999 no longer exists.
    preferences.setFavorites("1", {"201", "999", "300"});
    Switcher *switcher = open();
    EXPECT_EQ(lines(switcher->list()), QStringList({
                                           "back Back to c201 muted [Enter]",
                                           "== At hand",
                                           "star Two",
                                           "== Everything else",
                                           "hash c102 @3 unread",
                                           "hash c104 unread",
                                           "users Raid night",
                                           "hash c101",
                                           "user Four",
                                       }));
    // Without favourites there are no sections; the switcher follows the change while open.
    preferences.setFavorites("1", {});
    // With the sections there were nine entries, two of them labels. Without them seven remain,
    // and Two changes from a starred row at the top to a chat row behind the unread channels.
    ASSERT_TRUE(waitUntil([&] { return switcher->list()->entries().size() == 7; }));
    EXPECT_EQ(lines(switcher->list()), QStringList({"back Back to c201 muted [Enter]", "hash c102 @3 unread",
                                                    "hash c104 unread", "chat Two", "users Raid night", "hash c101",
                                                    "user Four"}));
}

TEST_F(SwitcherWindow, AQueryRanksWithoutTheWayBackOrSectionsButKeepsTheStars)
{
    store->place().openPlace("201");
    store->place().openPlace("301");
    preferences.setFavorites("1", {"101"});
    Switcher *switcher = open();
    // The spaces and the capital do not count. The names all start with "c1", so the ranks are the
    // bases: c102 has 0, c104 has 1 and c101 has 2; its star does not lift it.
    QTest::keyClicks(switcher->field(), "  C1");
    EXPECT_EQ(lines(switcher->list()), QStringList({"hash c102 @3 unread", "hash c104 unread", "star c101"}));
    QTest::keyClicks(switcher->field(), "zz");
    EXPECT_EQ(switcher->list()->rowCount(), 0);
    EXPECT_EQ(switcher->list()->emptyMessage(), u"Nothing found");
}

TEST_F(SwitcherWindow, ModesNarrowTheListCountTheirPlacesAndStartAtTheFirstRow)
{
    Switcher *switcher = open();
    // One place with mentions (c102); two unread or with mentions (c102, c104); muted c201 is not.
    EXPECT_EQ(modeLabels(switcher), QStringList({"All", "Mentions · 1", "Unread · 2"}));
    // The selection is moved off the first row so that its return to 0 after the change of mode
    // can be seen.
    key(switcher, Qt::Key_Down);
    key(switcher, Qt::Key_Down);
    EXPECT_EQ(switcher->selected(), 2);

    QTest::mouseClick(switcher->modes()->findChildren<QAbstractButton *>().at(2), Qt::LeftButton);
    EXPECT_EQ(switcher->mode(), SwitcherMode::Unread);
    EXPECT_EQ(switcher->selected(), 0);
    EXPECT_EQ(lines(switcher->list()), QStringList({"hash c102 @3 unread", "hash c104 unread"}));
    QTest::mouseClick(switcher->modes()->findChildren<QAbstractButton *>().at(1), Qt::LeftButton);
    EXPECT_EQ(lines(switcher->list()), QStringList({"hash c102 @3 unread"}));

    // Everything read: the counts go, and the filtered modes say so.
    dispatch("READY", readyJson({guildJson("10", {channelJson("101", "text", 0)})},
                                R"("private_channels":[],"relationships":[])"));
    ASSERT_TRUE(waitUntil([&] { return modeLabels(switcher) == QStringList({"All", "Mentions", "Unread"}); }));
    EXPECT_EQ(switcher->list()->rowCount(), 0);
    EXPECT_EQ(switcher->list()->emptyMessage(), u"All caught up");
    // c101 would match this query, but the mode filters it out. Once something is typed, the
    // message speaks of the search instead of everything being read.
    QTest::keyClicks(switcher->field(), "c1");
    EXPECT_EQ(switcher->list()->emptyMessage(), u"Nothing found");
}

TEST_F(SwitcherWindow, ArrowsWrapAroundAndEnterGoesThenTheFollowUpRuns)
{
    Switcher *switcher = open();
    // c102 (mentions), c104 (unread), Two, Raid night, c101, c201, Four.
    ASSERT_EQ(switcher->list()->rowCount(), 7);
    // Up from the first row wraps to the last, 6, and Down wraps back to 0. The list's own
    // selection has to follow the switcher's.
    key(switcher, Qt::Key_Up);
    EXPECT_EQ(switcher->selected(), 6);
    EXPECT_EQ(switcher->list()->selected(), 6);
    key(switcher, Qt::Key_Down);
    EXPECT_EQ(switcher->selected(), 0);
    key(switcher, Qt::Key_Down);
    // Held down, the key repeats and moves on each time.
    for (int i = 0; i < 2; ++i) {
        // keyClick sends no auto-repeat, so the event is built by hand with its last argument set.
        // From row 1 the two repeats lead to 3 and the Up after them to 2, which is Two,
        // conversation 300.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(switcher->field(), &repeat);
    }
    key(switcher, Qt::Key_Up);
    EXPECT_EQ(switcher->selected(), 2);
    key(switcher, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return *closed; }));
    EXPECT_EQ(placeNow(), "home 300");
    EXPECT_EQ(followUps, 1);
}

TEST_F(SwitcherWindow, TheSelectionStaysInViewAndAStoreChangeLeavesTheScrollAlone)
{
    // The window is made too low for the rows to fit; the check of the maximum below makes sure
    // that there is something to scroll.
    window.resize(900, 300);
    Switcher *switcher = open();
    QScrollBar *bar = switcher->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Wrapping to the last row has to scroll the list to its end.
    key(switcher, Qt::Key_Up);
    EXPECT_EQ(bar->value(), bar->maximum());
    const QRect last = switcher->list()->rowRect(switcher->selected());
    EXPECT_LE(last.bottom(), switcher->list()->viewport()->height());

    // A position of 1 is neither the top nor the end, so a list that scrolled back to its
    // selection would give itself away.
    bar->setValue(1);
    preferences.setFavorites("1", {"999"});   // a change that shows nothing new
    // Lets the pending update run first; otherwise the position would be checked before the change
    // could have disturbed it.
    settle();
    EXPECT_EQ(bar->value(), 1);
    // Typing starts at the first row again, in view.
    QTest::keyClicks(switcher->field(), "c");
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SwitcherWindow, AClickOnARowGoesThereAndOneOnASectionLabelDoesNothing)
{
    preferences.setFavorites("1", {"300"});
    Switcher *switcher = open();
    QWidget *viewport = switcher->list()->viewport();
    // At hand: Two; everything else: c102 first.
    const QRect two = switcher->list()->rowRect(0);
    // Row 0 is Two, below the label "At hand". Four pixels above its top edge lies the label,
    // which must not take the click for the row.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(two.center().x(), two.top() - 4));
    EXPECT_FALSE(switcher->isFinished());
    const QRect second = switcher->list()->rowRect(1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(waitUntil([&] { return *closed; }));
    EXPECT_EQ(placeNow(), "10 102");
    EXPECT_EQ(followUps, 1);
}

TEST_F(SwitcherWindow, AFailedGoStaysOpenWithTheReasonAndNoFollowUp)
{
    // Going to Four needs this request, as there is no conversation yet, so refusing it makes the
    // whole move fail.
    backend.on("POST", "/api/v1/private-channels", FakeReply::json(403, R"({"error":"missing_access"})"));
    Switcher *switcher = open();
    QTest::keyClicks(switcher->field(), "four");
    key(switcher, Qt::Key_Enter);
    // The search for snack bars may give null until one has been shown, so the pointer is tested
    // before its text is read.
    ASSERT_TRUE(waitUntil([&] {
        const SnackBars *bars = SnackBars::find(&window);
        return bars && !bars->shownText().isEmpty();
    }));
    EXPECT_FALSE(*closed);
    EXPECT_FALSE(switcher->isFinished());
    EXPECT_EQ(followUps, 0);
    // Another try is possible at once.
    backend.on("POST", "/api/v1/private-channels",
               FakeReply::json(200, conversationJson("304", "0", kMe + "," + memberJson("4", "Four"))));
    // The query and the selection are still in place, so Enter alone repeats the move; this time
    // the new reply creates conversation 304.
    key(switcher, Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return *closed; }));
    EXPECT_EQ(placeNow(), "home 304");
    EXPECT_EQ(followUps, 1);
}

// A way to close the switcher without picking a place, run on the open switcher.
struct CloseCase {
    const char *name;
    std::function<void(Switcher *)> close;
};

class SwitcherCloses : public SwitcherWindow, public testing::WithParamInterface<CloseCase> {};

TEST_P(SwitcherCloses, WithoutGoingAnywhereAndTheNextOneStartsAfresh)
{
    const QString before = placeNow();
    Switcher *switcher = open();
    // The text, the mode and the selection are all moved away from their starting values, so that
    // anything carried over to the next switcher would show.
    QTest::keyClicks(switcher->field(), "c");
    QTest::mouseClick(switcher->modes()->findChildren<QAbstractButton *>().at(2), Qt::LeftButton);
    key(switcher, Qt::Key_Down);
    GetParam().close(switcher);
    ASSERT_TRUE(waitUntil([&] { return *closed; }));
    EXPECT_EQ(placeNow(), before);
    EXPECT_EQ(followUps, 0);

    Switcher *again = open();
    ASSERT_NE(again, switcher);
    EXPECT_TRUE(again->field()->text().isEmpty());
    EXPECT_TRUE(again->field()->hasFocus());
    EXPECT_EQ(again->mode(), SwitcherMode::All);
    EXPECT_EQ(again->selected(), 0);
}

// The switcher covers the area around its panel, which keeps a margin of 16. The point (4, 4) is
// thus on the switcher but beside the dialog.
const CloseCase kCloses[] = {
    {"escape", [](Switcher *switcher) { QTest::keyClick(switcher->field(), Qt::Key_Escape); }},
    {"escape_on_the_modes",
     [](Switcher *switcher) { QTest::keyClick(switcher->modes()->findChildren<QAbstractButton *>().at(0), Qt::Key_Escape); }},
    {"click_beside_the_dialog", [](Switcher *switcher) { QTest::mouseClick(switcher, Qt::LeftButton, {}, QPoint(4, 4)); }},
};

INSTANTIATE_TEST_SUITE_P(Switcher, SwitcherCloses, testing::ValuesIn(kCloses), CaseName());

TEST_F(SwitcherWindow, TabGoesRoundItsOwnControls)
{
    // A field that could take the focus outside the switcher; Tab must not reach it.
    auto *behind = new QLineEdit(&window);
    behind->show();
    Switcher *switcher = open();
    const QList<QAbstractButton *> modes = switcher->modes()->findChildren<QAbstractButton *>();
    QList<QWidget *> visited;
    for (int i = 0; i < 4; ++i) {
        // Each Tab goes to whatever has the focus at that moment. From the query field, three
        // presses pass the modes and the fourth comes back to the field.
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        visited << window.focusWidget();
    }
    EXPECT_EQ(visited, QList<QWidget *>({modes.at(0), modes.at(1), modes.at(2), switcher->field()}));
}

TEST_F(SwitcherWindow, AClickOnTheDialogItselfKeepsItOpen)
{
    Switcher *switcher = open();
    // The same widget is clicked as in the case beside the dialog, but four pixels inside the
    // panel's corner: the position decides whether it closes.
    QTest::mouseClick(switcher, Qt::LeftButton, {}, switcher->panel()->geometry().topLeft() + QPoint(4, 4));
    EXPECT_FALSE(switcher->isFinished());
}

// The switcher works on a store it does not own, so it must close by itself when that store goes,
// ending its task without running the follow-up.
TEST_F(SwitcherWindow, ClosesWhenItsStoreGoes)
{
    Switcher *switcher = open();
    store.reset();
    ASSERT_TRUE(waitUntil([&] { return *closed; }));
    EXPECT_TRUE(switcher->isFinished());
    EXPECT_FALSE(switcher->isVisible());
    EXPECT_EQ(followUps, 0);
}

TEST_F(SwitcherWindow, SitsHalfwayBetweenTheTopAndTheCentre)
{
    Switcher *switcher = open();
    const QRect panel = switcher->panel()->geometry();
    EXPECT_EQ(panel.width(), 560);
    EXPECT_EQ(panel.left(), (window.width() - 560) / 2);
    // The height left over once the panel and a margin of 16 above and below are taken off. A
    // centred panel would have half of it above, so halfway to the top is a quarter: for a panel
    // 400 high in 640, 208 is free and the top is 16 + 52 = 68. The tolerance of 1 allows for
    // rounding.
    const int free = window.height() - 32 - panel.height();
    EXPECT_NEAR(panel.top(), 16 + free / 4, 1);
    // A narrow window keeps a margin around it.
    window.resize(400, 640);
    // At 400 wide the full 560 no longer fits, so the panel shrinks to 368, which leaves 16 on
    // both sides.
    ASSERT_TRUE(waitUntil([&] { return switcher->panel()->width() == 400 - 32; }));
}

}  // namespace

} // namespace tarvolin
