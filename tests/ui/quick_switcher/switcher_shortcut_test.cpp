// Control+K in the shell and the home sidebar's field open the quick switcher; a place picked
// there comes forward on a narrow window.
#include "ui/shell/shell_fixture.h"

#include "ui/quick_switcher/switcher.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/switch_field.h"

#include <QLineEdit>
#include <QTest>

namespace {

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

}  // namespace
