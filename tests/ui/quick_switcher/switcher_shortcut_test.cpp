// Control+K in the shell and the home sidebar's field open the quick switcher; a place picked
// there comes forward on a narrow window.
#include "ui/shell/shell_fixture.h"

#include "state/store/place.h"
#include "ui/quick_switcher/switcher.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/switch_field.h"

#include <QLineEdit>
#include <QTest>

namespace tarvolin {

namespace {

// Opens the quick switcher from the shell by keys or by a click, then types a name and confirms it
// with Return. The keys go to the shell body's content widget, and the switcher is looked up among
// the children of the shell's window. Going to a place finishes later, so the tests wait for the
// result before they read the workspace's place. On the narrow window the channel must also come
// forward, which channelOpened() tells.
TEST_F(ShellFixture, ControlKOpensTheSwitcherAndItsPickComesForward)
{
    start(500);
    shell->openHome();
    ASSERT_FALSE(shell->channelOpened());
    QTest::keyClick(shell->body().content(), Qt::Key_K, Qt::ControlModifier);
    Switcher *switcher = shell->window()->findChild<Switcher *>();
    ASSERT_NE(switcher, nullptr);
    EXPECT_TRUE(switcher->field()->hasFocus());
    QTest::keyClicks(switcher->field(), "c201");
    QTest::keyClick(switcher->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shell->channelOpened(); }));
    EXPECT_EQ(shell->workspace().place().channelId(), "201");
    EXPECT_TRUE(switcher->isFinished());
}

TEST_F(ShellFixture, TheHomeSidebarsFieldOpensTheSwitcher)
{
    start(1200);
    shell->openHome();
    HomeSidebar *home = shell->findChild<HomeSidebar *>();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->switchField(), Qt::LeftButton);
    Switcher *switcher = shell->window()->findChild<Switcher *>();
    ASSERT_NE(switcher, nullptr);
    QTest::keyClicks(switcher->field(), "trio");
    QTest::keyClick(switcher->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return switcher->isFinished(); }));
    EXPECT_EQ(shell->workspace().place().channelId(), "301");
}

// The second press must find the open switcher and leave it alone, so one child is expected
// although the keys came twice.
TEST_F(ShellFixture, KeysPressedAgainBeforeADialogClosesOpenNoSecond)
{
    start(1200);
    shell->openHome();
    QTest::keyClick(shell->body().content(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(shell->body().content(), Qt::Key_K, Qt::ControlModifier);
    const QList<Switcher *> switchers = shell->window()->findChildren<Switcher *>();
    ASSERT_EQ(switchers.size(), 1);
    QTest::keyClick(switchers.first()->field(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return switchers.first()->isFinished(); }));
    // Once it has closed, the keys open a fresh one, and again only one.
    const auto open = [&] {
        // A closed switcher may still be a child of the window, so unfinished ones are counted
        // instead of children.
        const QList<Switcher *> now = shell->window()->findChildren<Switcher *>();
        return std::count_if(now.begin(), now.end(), [](Switcher *s) { return !s->isFinished(); });
    };
    // The keys are pressed anew on each round because a single press right after the close may
    // still come too early. The wait ends as soon as a switcher is open, and the press after it
    // must not add another.
    EXPECT_TRUE(waitUntil([&] {
        QTest::keyClick(shell->body().content(), Qt::Key_K, Qt::ControlModifier);
        return open() > 0;
    }));
    QTest::keyClick(shell->body().content(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(open(), 1);
}

}  // namespace

} // namespace tarvolin
