// Every screen that is built is reachable from the shell by what the user sees: the settings
// (with the About page), the add-server dialog, the quick switcher and the notification dialog.
#include "shell_fixture.h"

#include "ui/common/icon_action.h"
#include "ui/menus/message_action.h"
#include "ui/offered_actions.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/server_menu.h"
#include "ui/sidebars/switch_field.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QApplication>

#include <functional>

namespace {

struct ReachCase
{
    const char *name;
    std::function<void(Shell &)> go;   // what the user does in the shell
    const char *screen;                // the class of the screen that shows
};

IconAction *settingsEntry(Shell &shell)
{
    for (IconAction *entry : shell.body().findChildren<IconAction *>()) {
        if (entry->toolTip() == u"Settings")
            return entry;
    }
    return nullptr;
}

const ReachCase kReach[] = {
    {"settings", [](Shell &shell) { settingsEntry(shell)->click(); }, "SettingsDialog"},
    {"about",
     [](Shell &shell) {
         settingsEntry(shell)->click();
         for (SettingsDialog *dialog : shell.window()->findChildren<SettingsDialog *>())
             dialog->frame().go(QStringLiteral("About Tarvolin"));
     },
     "AboutPage"},
    {"add_server", [](Shell &shell) { Q_EMIT shell.body().rail()->addChosen(); }, "AddServerDialog"},
    {"switcher_from_home",
     [](Shell &shell) {
         shell.openHome();
         qobject_cast<HomeSidebar *>(shell.body().sidebar())->switchField()->click();
     },
     "Switcher"},
    {"server_notifications",
     [](Shell &shell) {
         shell.openGuild(QStringLiteral("10"));
         ServerMenu *menu = qobject_cast<ChannelSidebar *>(shell.body().sidebar())->serverMenu();
         ASSERT_TRUE(choose(menu->groups(), QStringLiteral("Notifications")));
     },
     "NotifyDialog"},
};

bool shows(const char *screen)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits(screen) && widget->isVisible())
            return true;
    }
    return false;
}

class Reach : public ShellFixture, public testing::WithParamInterface<ReachCase> {};

TEST_P(Reach, FromTheShell)
{
    start(1200);
    ASSERT_FALSE(shows(GetParam().screen));
    ASSERT_TRUE(settingsEntry(*shell));
    GetParam().go(*shell);
    EXPECT_TRUE(waitUntil([&] { return shows(GetParam().screen); }));
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != shell.get() && top->isVisible())
            top->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, Reach, testing::ValuesIn(kReach), CaseName());

}  // namespace
