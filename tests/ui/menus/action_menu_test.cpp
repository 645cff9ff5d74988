// Context menus and action sheets: their entries in order, their keys, and when the chosen
// action runs.
#include "ui/menus/action_item.h"
#include "ui/menus/action_menu.h"
#include "ui/menus/action_sheet.h"
#include "ui/menus/quick_button.h"
#include "ui/menus/quick_row.h"
#include "ui/menus/show_actions.h"

#include "design_system/compositing.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// The label goes through QLatin1String, so it must stay within Latin-1. Without a run function the
// action is empty, which is enough where a test reads only order or colour and chooses nothing.
MessageAction named(const char *label, std::function<void()> run = {})
{
    return {.icon = QStringLiteral("copy"), .label = QLatin1String(label), .action = std::move(run)};
}

// Each action made here has a label and no function to run. An empty list gives an empty group,
// which the order cases use to check that such a group adds no separator.
ActionGroup group(std::initializer_list<const char *> labels)
{
    ActionGroup actions;
    for (const char *label : labels)
        actions.append(named(label));
    return actions;
}

// "a b | quick | c": items by label, separators as "|".
QString describe(const QList<ActionEntry> &entries)
{
    QStringList words;
    for (const ActionEntry &entry : entries) {
        switch (entry.kind) {
        case ActionEntry::Kind::Item: words << entry.action.label; break;
        case ActionEntry::Kind::Separator: words << QStringLiteral("|"); break;
        case ActionEntry::Kind::QuickRow: words << QStringLiteral("quick"); break;
        }
    }
    // No entries give an empty string, which is what the "nothing" case expects.
    return words.join(u' ');
}

// The same for the widgets a list was built of, in layout order.
QString describe(const ActionList *list)
{
    QStringList words;
    for (int i = 0; i < list->layout()->count(); ++i) {
        // A layout item that holds no widget gives null here. qobject_cast passes null through, so
        // it adds no word, and neither does a widget of another type.
        const QWidget *widget = list->layout()->itemAt(i)->widget();
        if (const auto *item = qobject_cast<const ActionItem *>(widget))
            words << item->action().label;
        else if (qobject_cast<const ActionLine *>(widget))
            words << QStringLiteral("|");
        else if (qobject_cast<const QuickRow *>(widget))
            words << QStringLiteral("quick");
    }
    return words.join(u' ');
}

// One call of menuEntries and its result in the notation of describe. The same expected string is
// held against the entries and against the widgets built from them, so both must agree on every
// separator.
struct MenuOrderCase {
    const char *name;
    QList<MessageAction> before;
    bool quick;
    QList<ActionGroup> groups;
    const char *expected;
};

// The cases vary which parts are there, since a separator belongs only between two parts that draw
// something. In "before_and_quick", p, the quick row, a and b are four parts and so have three
// separators; in "before_with_empty_groups" only p draws, so there is none.
const MenuOrderCase kMenuOrders[] = {
    {"two_groups_no_quick", {}, false, {group({"a", "b"}), group({"c"})}, "a b | c"},
    {"before_and_quick", group({"p"}), true, {group({"a"}), group({"b"})}, "p | quick | a | b"},
    {"before_only", group({"p", "q"}), false, {}, "p q"},
    {"before_then_groups", group({"p"}), false, {group({"a"}), group({"b"})}, "p | a | b"},
    {"quick_then_group", {}, true, {group({"a"})}, "quick | a"},
    {"quick_only", {}, true, {}, "quick"},
    {"before_and_quick_only", group({"p"}), true, {}, "p | quick"},
    {"empty_groups_draw_nothing", {}, false, {group({}), group({"a"}), group({}), group({"b"})}, "a | b"},
    {"before_with_empty_groups", group({"p"}), false, {group({})}, "p"},
    {"nothing", {}, false, {}, ""},
};

class MenuOrder : public testing::TestWithParam<MenuOrderCase> {};

TEST_P(MenuOrder, PutsSeparatorsBetweenTheParts)
{
    const MenuOrderCase &c = GetParam();
    const QList<ActionEntry> entries = menuEntries(c.before, c.quick, c.groups);
    EXPECT_EQ(describe(entries), QLatin1String(c.expected));
    // The menu shows exactly those entries.
    const std::optional<QuickReactions> quick =
        c.quick ? std::optional<QuickReactions>(QuickReactions{}) : std::nullopt;
    // The entries say where the quick row stands and the second argument says what it holds. An
    // empty QuickReactions is enough here, as describe looks for the row itself and not for its
    // faces.
    ActionMenuPanel panel(entries, quick);
    EXPECT_EQ(describe(panel.list()), QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuOrder, testing::ValuesIn(kMenuOrders),
                         CaseName());

TEST(SheetOrder, QuickRowThenEveryGroupAfterADivider)
{
    // The empty group between the two others leaves a single divider. Unlike a menu, a sheet puts
    // a divider before its first group even with no quick row above, hence the leading "|" in the
    // second check.
    EXPECT_EQ(describe(sheetEntries(true, {group({"a", "b"}), group({}), group({"c"})})), u"quick | a b | c");
    EXPECT_EQ(describe(sheetEntries(false, {group({"a"})})), u"| a");
}

// A shown window to open menus and sheets over.
class ActionsTest : public testing::Test
{
protected:
    // Reduced motion is set before anything opens, so tests can read a sheet's position straight
    // away. The window has to be exposed before a test maps points to the screen or clicks; if it
    // is not, the assertion ends the set-up and the test body does not run.
    void SetUp() override
    {
        // Sheets stand in their place at once.
        motion::setReduced(true);
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The motion setting is not part of the fixture and would carry over into later tests.
    void TearDown() override { motion::setReduced(false); }

    // Waits for a visible, unfinished T below the window and gives null if none turns up in time,
    // so callers assert on the result before using it. Finished choosers are passed over because
    // one may still be a child of the window when the next is opened.
    template <typename T>
    T *opened()
    {
        T *found = nullptr;
        waitUntil([&] {
            for (T *chooser : window.findChildren<T *>()) {
                if (chooser->isVisible() && !chooser->isFinished())
                    found = chooser;
            }
            return found != nullptr;
        });
        return found;
    }

    // The labels of the actions run, each with whether its menu or sheet was still shown then.
    std::function<void()> recorder(const QString &label)
    {
        // The visibility check happens when the action runs, not when the recorder is made. An
        // action run too early records "b (shown)" rather than "b", so a plain comparison of the
        // ran list also proves that the menu or sheet had closed. The lambda holds the fixture's
        // pointer and must not outlive it.
        return [this, label] {
            const QList<ActionChooser *> choosers = window.findChildren<ActionChooser *>();
            const bool shown = std::any_of(choosers.cbegin(), choosers.cend(),
                                           [](const ActionChooser *c) { return c->isVisible(); });
            ran << label + (shown ? QStringLiteral(" (shown)") : QString());
        };
    }

    // Two groups, so describe gives "a b | c" while the arrow keys step through a, b and c. Tests
    // rely on c being the last entry.
    QList<ActionGroup> recordedGroups()
    {
        return {{named("a", recorder("a")), named("b", recorder("b"))}, {named("c", recorder("c"))}};
    }

    // Gives count faces plus the button for more, so a row built from faces(4) has five buttons.
    QuickReactions faces(int count)
    {
        QuickReactions quick;
        for (int i = 0; i < count; ++i)
            quick.faces.append([i] {
                // The label is made without a parent, so whoever calls the factory has to take
                // ownership of it.
                auto *face = new QLabel(QString::number(i));
                face->setTextFormat(Qt::PlainText);
                return face;
            });
        // The index counts from zero: picking the third face records "face 2".
        quick.onPick = [this](int index) { ran << QStringLiteral("face %1").arg(index); };
        quick.onMore = [this] { ran << QStringLiteral("more"); };
        quick.moreLabel = QStringLiteral("All reactions");
        return quick;
    }

    // Worked out on each call, because the global position depends on where the window stands at
    // that moment.
    QPoint pointer() const { return window.mapToGlobal(QPoint(100, 100)); }

    // Gives an empty string both when nothing is highlighted and when the highlight is on a quick
    // button, which is not an ActionItem. Tests of the quick row therefore compare the highlighted
    // widget itself.
    static QString highlightedLabel(const ActionList *list)
    {
        if (const auto *item = qobject_cast<const ActionItem *>(list->highlighted()))
            return item->action().label;
        return {};
    }

    QWidget window;
    // What has run, in order. It is complete only once the task of the menu or sheet is ready, so
    // tests wait for that before they read it.
    QStringList ran;
};

TEST_F(ActionsTest, ArrowsWrapAroundAndEnterRunsTheActionAfterTheMenuHasClosed)
{
    QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups());
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    ActionList *list = menu->list();
    // A menu opens with no highlight, which is why the first Down lands on a and not on b.
    EXPECT_EQ(list->highlighted(), nullptr);
    QStringList seen;
    // Four times Down goes a, b, c and wraps to a; the first Up wraps back to c and the second
    // reaches b. The separator between b and c is never a stop.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
        QTest::keyClick(list, key);
        seen << highlightedLabel(list);
    }
    EXPECT_EQ(seen, QStringList({"a", "b", "c", "a", "c", "b"}));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_EQ(ran, QStringList{"b"});
}

TEST_F(ActionsTest, UpFirstHighlightsTheLastEntryAndEnterWithoutAHighlightDoesNothing)
{
    QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups());
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    // This test uses the keypad's Enter where others use Return, so both keys are covered. With no
    // highlight the menu must stay open, and the unfinished task shows that it does.
    QTest::keyClick(menu->list(), Qt::Key_Enter);
    EXPECT_FALSE(task.isReady());
    // With no highlight yet, Up starts from the end of the list.
    QTest::keyClick(menu->list(), Qt::Key_Up);
    EXPECT_EQ(highlightedLabel(menu->list()), u"c");
    QTest::keyClick(menu->list(), Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_EQ(ran, QStringList{"c"});
}

// A menu is see-through with rounded corners only while the desktop composites; otherwise it is
// opaque and square to its corners, and never cut by a window shape (which shows black on an X
// desktop without a compositor).
TEST_F(ActionsTest, MenusAreSeeThroughOnlyWhileTheDesktopComposites)
{
    // Compositing is one shared instance, so the guard puts the setting back even when a failed
    // assertion leaves the test early.
    const auto restore = qScopeGuard([] { Compositing::instance().setComposites(false); });
    for (const bool composites : {false, true}) {
        Compositing::instance().setComposites(composites);
        QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups());
        ActionMenu *menu = opened<ActionMenu>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->testAttribute(Qt::WA_TranslucentBackground), composites);
        EXPECT_TRUE(menu->mask().isEmpty());
        const QImage drawn = menu->grab().toImage();
        // The corner pixel tells the two looks apart: alpha 255 means the square, opaque menu, and
        // anything less means the rounded corner lets the desktop through. Both sides are
        // booleans, so the check holds in either direction.
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)) == 255, !composites) << composites;
        QTest::keyClick(menu->list(), Qt::Key_Escape);
        // Each round waits for its menu to end before the next one changes the setting and opens
        // another.
        ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    }
}

TEST_F(ActionsTest, EscapeOrAClickElsewhereClosesWithoutRunningAnything)
{
    QCoro::Task<> escaped = showActionMenu(&window, pointer(), recordedGroups());
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    // An entry is highlighted first, so that Escape is seen to drop a choice that Return would
    // have run.
    QTest::keyClick(menu->list(), Qt::Key_Down);
    QTest::keyClick(menu->list(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return escaped.isReady(); }));
    EXPECT_FALSE(menu->isVisible());

    QCoro::Task<> elsewhere = showActionMenu(&window, pointer(), recordedGroups());
    // The first menu may still be a child of the window here; opened passes over it because it has
    // finished.
    menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    // What a click outside a popup does to it.
    menu->hide();
    ASSERT_TRUE(waitUntil([&] { return elsewhere.isReady(); }));
    EXPECT_TRUE(ran.isEmpty());
    // Both menus are gone.
    EXPECT_TRUE(waitUntil([&] { return window.findChildren<ActionMenu *>().isEmpty(); }));
}

TEST_F(ActionsTest, AClickRunsTheEntryOnceTheMenuHasGone)
{
    QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups());
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    // Items are found in the order a, b, c and separators are not ActionItems, so index 2 is c
    // although it is the fourth widget in the list.
    ActionItem *c = menu->list()->findChildren<ActionItem *>().at(2);
    QTest::mouseClick(c, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_EQ(ran, QStringList{"c"});
}

TEST_F(ActionsTest, TheQuickRowIsOneStopOfTheArrowsAndLeftAndRightMoveAlongIt)
{
    // The arrows have five stops here: p, the quick row, a, b and c.
    QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups(), {named("p")}, faces(4));
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    ActionList *list = menu->list();
    const QList<QuickButton *> buttons = list->findChild<QuickRow *>()->buttons();
    // Four faces and the button for more.
    ASSERT_EQ(buttons.size(), 5);
    QTest::keyClick(list, Qt::Key_Down);   // p
    QTest::keyClick(list, Qt::Key_Down);   // the quick row, at its first face
    EXPECT_EQ(list->highlighted(), buttons.at(0));
    // Left from the first face wraps round to the button for more at index 4.
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(list->highlighted(), buttons.at(4));
    // Three times Right goes from index 4 to 0, 1 and 2.
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->highlighted(), buttons.at(2));
    // The old button must lose its highlight as the new one gains it, not only the list's own
    // record change.
    EXPECT_TRUE(buttons.at(2)->isHighlighted());
    EXPECT_FALSE(buttons.at(4)->isHighlighted());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(highlightedLabel(list), u"a");
    // Coming back from below enters the row at its first face again, not at index 2 where it was
    // left. The two steps to the right then reach index 2; from the old place they would have
    // ended on the button for more.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    // The third face, after the menu had gone.
    EXPECT_EQ(ran, QStringList{"face 2"});
}

TEST_F(ActionsTest, TheLastQuickButtonOpensEveryReactionAndOnlyItHasALabel)
{
    QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups(), {}, faces(3));
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    const QList<QuickButton *> buttons = menu->list()->findChild<QuickRow *>()->buttons();
    ASSERT_EQ(buttons.size(), 4);
    // A face has no accessible name, while the last button takes both its name and its tooltip
    // from moreLabel.
    EXPECT_TRUE(buttons.at(0)->accessibleName().isEmpty());
    EXPECT_EQ(buttons.at(3)->accessibleName(), u"All reactions");
    EXPECT_EQ(buttons.at(3)->toolTip(), u"All reactions");
    // Equal shares of the row.
    EXPECT_EQ(buttons.at(0)->width(), buttons.at(3)->width());
    EXPECT_EQ(buttons.at(0)->height(), 36);
    QTest::mouseClick(buttons.at(3), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_EQ(ran, QStringList{"more"});
}

TEST_F(ActionsTest, TheMenuIsExactly240PixelsWideAtThePointer)
{
    QCoro::Task<> task = showActionMenu(&window, pointer(), recordedGroups());
    ActionMenu *menu = opened<ActionMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->panel()->width(), 240);
    EXPECT_EQ(menu->panel()->mapToGlobal(QPoint(0, 0)), pointer());
    QTest::keyClick(menu->list(), Qt::Key_Escape);
    // The menu is closed and its task awaited, so nothing is still pending when the fixture takes
    // the window down.
    EXPECT_TRUE(waitUntil([&] { return task.isReady(); }));
}

// The pointer, the area and the expected top left corner share one coordinate system; size is that
// of the whole menu.
struct PlacementCase {
    const char *name;
    QPoint pointer;
    QSize size;
    QPoint expected;
};

// A side without room flips to the other side of the pointer: 700 + 240 passes 800, so x becomes
// 700 - 240 = 460. If the flipped place is outside too, it is moved to the edge: 300 + 900 passes
// 600 and 300 - 900 is below zero, so y becomes 0.
const PlacementCase kPlacements[] = {
    {"room_below_right", {100, 100}, {240, 200}, {100, 100}},
    {"near_right_edge_opens_left", {700, 100}, {240, 200}, {460, 100}},
    {"near_bottom_opens_above", {100, 500}, {240, 200}, {100, 300}},
    {"corner_opens_up_left", {790, 590}, {240, 200}, {550, 390}},
    {"taller_than_the_window_stays_inside", {100, 300}, {240, 900}, {100, 0}},
    {"no_room_either_side_is_kept_inside", {120, 100}, {240, 200}, {0, 100}},
};

class MenuPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(MenuPlacement, FlipsAtTheEdgesAndStaysInside)
{
    // The area is not part of the case but picked by the pointer's value, so a new case at (120,
    // 100) would get the narrow strip as well.
    const PlacementCase &c = GetParam();
    // A 200-pixel-wide strip for the last case, the whole window for the rest.
    const QRect area = c.pointer == QPoint(120, 100) ? QRect(0, 0, 200, 600) : QRect(0, 0, 800, 600);
    EXPECT_EQ(ActionMenu::placement(c.pointer, c.size, area), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuPlacement, testing::ValuesIn(kPlacements),
                         CaseName());

// The colour is checked against the palette, so a changed theme does not break the test, and a
// plain action beside it shows that the flag alone makes the difference.
TEST(ActionItem, ADangerActionIsInTheDangerColourInBothForms)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf();
    MessageAction remove = named("Delete");
    remove.danger = true;
    for (const ActionForm form : {ActionForm::Menu, ActionForm::Sheet}) {
        EXPECT_EQ(ActionItem(form, remove).labelColour(), palette.danger);
        EXPECT_EQ(ActionItem(form, named("Copy")).labelColour(), palette.text);
    }
    EXPECT_EQ(ActionItem(ActionForm::Menu, remove).sizeHint().height(), 32);
}

struct FormCase {
    const char *name;
    int width;
    ActionForm form;
};

// The boundary lies between 599 and 600: a window of exactly 600 pixels already gets a menu.
const FormCase kForms[] = {
    {"tiny", 320, ActionForm::Sheet},
    {"just_narrow", 599, ActionForm::Sheet},
    {"just_not_narrow", 600, ActionForm::Menu},
    {"wide", 1280, ActionForm::Menu},
};

class ActionsForm : public ActionsTest, public testing::WithParamInterface<FormCase> {};

TEST_P(ActionsForm, NarrowWindowsGetASheetOthersAMenu)
{
    const FormCase &c = GetParam();
    EXPECT_EQ(actionFormFor(c.width), c.form);
    // The window gets its width before anything opens, because showActions is not told the form
    // and has to take it from the window.
    window.resize(c.width, 600);
    QCoro::Task<> task = showActions(&window, pointer(), recordedGroups(), {named("p", recorder("p"))});
    // Both branches are cast to the shared base because the conditional operator needs one common
    // type. From here on the test treats a menu and a sheet alike.
    ActionChooser *chooser = c.form == ActionForm::Menu ? static_cast<ActionChooser *>(opened<ActionMenu>())
                                                        : static_cast<ActionChooser *>(opened<ActionSheet>());
    ASSERT_NE(chooser, nullptr);
    // The pointer's own entries come first in either form.
    QTest::keyClick(chooser->list(), Qt::Key_Down);
    // The first Down highlighted p, so Return runs it. Its recorder also shows that the chooser
    // had closed by then.
    QTest::keyClick(chooser->list(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_EQ(ran, QStringList{"p"});
}

INSTANTIATE_TEST_SUITE_P(Width, ActionsForm, testing::ValuesIn(kForms),
                         CaseName());

TEST_F(ActionsTest, SheetRunsTheChosenRowAfterItHasClosed)
{
    window.resize(400, 700);
    QCoro::Task<> task = showActionSheet(&window, recordedGroups(), faces(4));
    ActionSheet *sheet = opened<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    // The quick row of the sheet has the larger buttons.
    EXPECT_EQ(sheet->list()->findChild<QuickRow *>()->buttons().at(0)->height(), 44);
    EXPECT_EQ(describe(sheet->list()), u"quick | a b | c");
    // QRect::bottom() is the last row inside the rectangle, so a panel flush with the lower edge
    // of a 700-pixel window ends at 699.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), window.height() - 1);
    // With no highlight yet, Up goes straight to the last row, c.
    QTest::keyClick(sheet->list(), Qt::Key_Up);
    QTest::keyClick(sheet->list(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_EQ(ran, QStringList{"c"});
}

TEST_F(ActionsTest, WithMotionTheSheetRisesIntoPlace)
{
    // Undoes what SetUp chose, and has to come before the sheet opens for the rise to be animated.
    motion::setReduced(false);
    window.resize(400, 700);
    QCoro::Task<> task = showActionSheet(&window, recordedGroups(), faces(4));
    ActionSheet *sheet = opened<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    // Read right after opening, while the panel still reaches below the window's lower edge; the
    // next check waits until it has come to rest.
    EXPECT_GT(sheet->panel()->geometry().bottom(), window.height() - 1);
    EXPECT_TRUE(waitUntil([&] { return sheet->panel()->geometry().bottom() == window.height() - 1; }));
    QTest::keyClick(sheet->list(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
}

TEST_F(ActionsTest, ATapOnTheScrimClosesTheSheetWithoutAChoice)
{
    window.resize(400, 700);
    QCoro::Task<> task = showActionSheet(&window, recordedGroups(), faces(4));
    ActionSheet *sheet = opened<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    // The click goes to the sheet itself, ten pixels below its top and well above the panel, which
    // stands at the bottom.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(200, 10));
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ActionsTest, DraggingTheHandleFarEnoughDownClosesTheSheet)
{
    window.resize(400, 700);
    QCoro::Task<> task = showActionSheet(&window, recordedGroups(), faces(4));
    ActionSheet *sheet = opened<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    QWidget *panel = sheet->panel();
    const int top = panel->y();
    // Points are relative to the panel, and y = 8 is on its handle. This drag covers 40 - 8 = 32
    // pixels, too few to close; the second covers 120 - 8 = 112 and does.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 8));
    QTest::mouseMove(panel, QPoint(panel->width() / 2, 40));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 40));
    // A short drag springs back.
    EXPECT_EQ(panel->y(), top);
    EXPECT_FALSE(task.isReady());
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 8));
    QTest::mouseMove(panel, QPoint(panel->width() / 2, 120));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 120));
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ActionsTest, ASheetLongerThanNineTenthsOfTheWindowScrollsToTheHighlight)
{
    window.resize(400, 300);
    ActionGroup many;
    // Thirty rows cannot fit into the 270 pixels that nine tenths of a 300-pixel window allow, so
    // the list has to scroll.
    for (int i = 0; i < 30; ++i)
        many.append(named("row"));
    QCoro::Task<> task = showActionSheet(&window, {many}, faces(2));
    ActionSheet *sheet = opened<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_LE(sheet->panel()->height(), 270);
    QScrollBar *bar = sheet->scroll()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // Up highlights the last row, so the list must scroll all the way down to show it.
    QTest::keyClick(sheet->list(), Qt::Key_Up);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(sheet->list(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
}

TEST_F(ActionsTest, AMenuWhoseWindowGoesAwayStillEndsItsWait)
{
    // A window of its own, since the test destroys it while the menu is open and the fixture's
    // window has to live on.
    auto owner = std::make_unique<QWidget>();
    owner->resize(800, 600);
    owner->show();
    QCoro::Task<> task = showActionMenu(owner.get(), owner->mapToGlobal(QPoint(10, 10)), recordedGroups());
    // The opened helper searches only the fixture's window, so this menu is looked up below its
    // own owner.
    ASSERT_TRUE(waitUntil([&] { return owner->findChild<ActionMenu *>() != nullptr; }));
    // Destroying the owner destroys the menu as its child, with no key or click to end it. The
    // waiting task must still finish, and without running an action.
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(ran.isEmpty());
}

}  // namespace

} // namespace tarvolin
