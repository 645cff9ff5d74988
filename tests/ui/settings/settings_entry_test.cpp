// The shell's settings entry in the own-account area opens the account settings over the window.
#include "../shell/shell_fixture.h"

#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"

#include <QAbstractButton>
#include <QTest>

namespace tarvolin {

namespace {

// Both ways from the shell into the settings, a click on the account area's button and a call with
// a page title, have to put a SettingsDialog under the shell's window; the button leads to the
// first page, the call to the page it names.
class SettingsEntry : public ShellFixture {};

TEST_F(SettingsEntry, TheOwnAccountAreasEntryOpensTheSettings)
{
    start();
    QAbstractButton *entry = nullptr;
    for (QAbstractButton *action : shell->findChildren<QAbstractButton *>()) {
        if (action->toolTip() == u"Settings")
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isVisible());
    QTest::mouseClick(entry, Qt::LeftButton);
    auto *dialog = shell->window()->findChild<SettingsDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->frame().selectedPage().title, "Profile");
    dialog->closeNow();
}

TEST_F(SettingsEntry, OpensOnTheAskedPage)
{
    start();
    // Queued before the settings open, since the devices page needs the list of sessions as soon
    // as it is shown.
    backend.on("GET", "/api/v1/me/sessions", FakeReply::json(200, "[]"));
    shell->openSettings(QStringLiteral("Devices"));
    auto *dialog = shell->window()->findChild<SettingsDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->frame().selectedPage().title, "Devices");
    dialog->closeNow();
}

} // namespace

} // namespace tarvolin
