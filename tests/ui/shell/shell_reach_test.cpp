// Every screen that is built is reachable from the shell by what the user sees: the settings
// (with the About page), the add-server dialog, the quick switcher and the notification dialog;
// and no entry leads to a screen still to come.
#include "shell_fixture.h"

#include "state/store/conversations.h"
#include "state/store/place.h"
#include "ui/common/icon_action.h"
#include "ui/menus/message_action.h"
#include "ui/server_games/server_games_page.h"
#include "ui/offered_actions.h"
#include "ui/quick_switcher/switcher.h"
#include "ui/settings/notify_dialog.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/add_server_dialog.h"
#include "ui/shell/shell_actions.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/sidebar_list.h"
#include "ui/sidebars/server_menu.h"
#include "ui/sidebars/switch_field.h"
#include "ui/update/about_page.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QApplication>

#include <functional>

namespace tarvolin {

namespace {

// One row of the reach table. FromTheShell runs `go` on a started shell and then waits for a
// visible widget whose class is `screen` or derives from it, so a row needs no knowledge of who
// owns the screen.
struct ReachCase
{
    const char *name;
    std::function<void(Shell &)> go;   // what the user does in the shell
    const QMetaObject *screen;         // the class of the screen that shows
};

// Finds the entry by its exact tooltip within the shell's body, and gives null when no button
// carries it. The rows of kReach click the result unchecked, relying on FromTheShell having
// asserted it first.
QAbstractButton *settingsEntry(Shell &shell)
{
    for (QAbstractButton *entry : shell.body().findChildren<QAbstractButton *>()) {
        if (entry->toolTip() == u"Settings")
            return entry;
    }
    return nullptr;
}

const ReachCase kReach[] = {
    {"settings", [](Shell &shell) { settingsEntry(shell)->click(); }, &SettingsDialog::staticMetaObject},
    {"about",
     [](Shell &shell) {
         // The click has to come first: the loop looks for a dialog that already exists under the
         // shell's window. With none there it does nothing, and the case fails later, in the wait
         // for the page.
         settingsEntry(shell)->click();
         for (SettingsDialog *dialog : shell.window()->findChildren<SettingsDialog *>())
             dialog->frame().go(QStringLiteral("About Tarvolin"));
     },
     &AboutPage::staticMetaObject},
    {"add_server", [](Shell &shell) { Q_EMIT shell.body().rail()->addChosen(); }, &AddServerDialog::staticMetaObject},
    {"switcher_from_home",
     [](Shell &shell) {
         // The cast below gives null unless the home sidebar is the one in place, and its result
         // is used at once, so home is opened first.
         shell.openHome();
         qobject_cast<HomeSidebar *>(shell.body().sidebar())->switchField()->click();
     },
     &Switcher::staticMetaObject},
    {"server_notifications",
     [](Shell &shell) {
         shell.openGuild(QStringLiteral("10"));
         ServerMenu *menu = qobject_cast<ChannelSidebar *>(shell.body().sidebar())->serverMenu();
         // A failed assertion here leaves only this lambda. The test body goes on to its wait,
         // which then fails as well.
         ASSERT_TRUE(choose(menu->groups(), QStringLiteral("Notifications")));
     },
     &NotifyDialog::staticMetaObject},
    {"server_games",
     [](Shell &shell) {
         shell.openGuild(QStringLiteral("10"));
         shell.workspace().place().openServerGames();
     },
     &ServerGamesPage::staticMetaObject},
};

// Searches the widgets of the whole application, so a separate dialog window is found as well as a
// page inside the shell. A page whose parent is hidden does not count, as isVisible() needs its
// ancestors shown too.
bool shows(const QMetaObject *screen)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->metaObject()->inherits(screen) && widget->isVisible())
            return true;
    }
    return false;
}

class Reach : public ShellFixture, public testing::WithParamInterface<ReachCase> {};

TEST_P(Reach, FromTheShell)
{
    start(1200);
    // Without this, a screen that was visible from the start would pass without `go` doing
    // anything.
    ASSERT_FALSE(shows(GetParam().screen));
    ASSERT_TRUE(settingsEntry(*shell));
    GetParam().go(*shell);
    EXPECT_TRUE(waitUntil([&] { return shows(GetParam().screen); }));
    // shows() looks across the whole process, so a dialog left open here could break the next
    // case's check that its screen is not yet visible. The shell itself is left alone.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != shell.get() && top->isVisible())
            top->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, Reach, testing::ValuesIn(kReach), CaseName());

// The screens still to come, each with the shell's answer to whether it is there.
struct ToComeCase
{
    const char *name;
    std::function<bool(ShellActions &)> offered;
};

// These cases ask the shell's actions directly rather than looking for a widget.
const ToComeCase kToCome[] = {
    {"requests", [](ShellActions &actions) { return actions.canOpenRequests(); }},
};

class ToCome : public ShellFixture, public testing::WithParamInterface<ToComeCase> {};

TEST_P(ToCome, IsNotOffered)
{
    start(1200);
    EXPECT_FALSE(GetParam().offered(shell->actions()));
}

INSTANTIATE_TEST_SUITE_P(Shell, ToCome, testing::ValuesIn(kToCome), CaseName());

class ShellEntries : public ShellFixture {};

// The settings list only the pages that are built.
TEST_F(ShellEntries, SettingsListOnlyBuiltPages)
{
    start(1200);
    settingsEntry(*shell)->click();
    SettingsDialog *dialog = shell->window()->findChild<SettingsDialog *>();
    ASSERT_TRUE(dialog);
    QStringList titles;
    for (const SettingsPage &page : dialog->frame().pages())
        titles.append(page.title);
    // The two titles that must be present keep the absence checks below from passing on an empty
    // list.
    EXPECT_TRUE(titles.contains(QStringLiteral("Games")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Connections")));
    for (const char *toCome : {"Partners", "Voice", "Keys"})
        EXPECT_FALSE(titles.contains(QString::fromUtf8(toCome))) << toCome;
    dialog->closeNow();
}

// A pending message request leaves no "Requests" row while its page is still to come.
TEST_F(ShellEntries, NoRequestsRowWithoutItsPage)
{
    start(1200, false);
    QByteArray ready = shellReady();
    // Marks the direct conversations in READY as requests before it is dispatched. If the text did
    // not match, replace() would change nothing, and the check on requests() below would stop the
    // test.
    ready.replace(R"("kind":"direct",)", R"("kind":"direct","state":"request",)");
    backend.gateway().dispatch("READY", ready);
    ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded(); }));
    ASSERT_FALSE(shell->workspace().conversations().requests().isEmpty());
    shell->openHome();
    auto *home = qobject_cast<HomeSidebar *>(shell->body().sidebar());
    ASSERT_TRUE(home);
    // -1 means the list has no such row, although the store does hold a request.
    EXPECT_EQ(home->list()->find(SidebarRow::Kind::Place, QStringLiteral("requests")), -1);
}

// A conversation's header offers a call only while there is a voice engine to make it.
TEST_F(ShellEntries, ThePhoneShowsOnlyWithAVoiceEngine)
{
    for (const bool withVoice : {true, false}) {
        start(1200, true, withVoice);
        shell->workspace().place().openHome(QStringLiteral("300"));
        bool phone = false;
        // The visible search action is the sign that the header is up. Looking for the phone
        // sooner could find none merely because the header was not shown yet, and the pass without
        // voice would prove nothing.
        ASSERT_TRUE(waitUntil([&] {
            for (IconAction *action : shell->body().findChildren<IconAction *>()) {
                if (action->toolTip() == u"Search messages (Ctrl+F)" && action->isVisible())
                    return true;
            }
            return false;
        }));
        for (IconAction *action : shell->body().findChildren<IconAction *>())
            phone = phone || (action->toolTip() == u"Start a call" && action->isVisible());
        EXPECT_EQ(phone, withVoice) << withVoice;
        // Ends this pass's shell before the next pass starts one with the other voice setting.
        shell.reset();
    }
}

}  // namespace

} // namespace tarvolin
