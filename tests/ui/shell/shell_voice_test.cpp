// The shell with the real engine over a scripted room: the sidebar joins, shows who is in the
// room, and the shell's end disposes the room.
#include "shell_rooms_fixture.h"

#include "state/store/place.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/sidebar_list.h"
#include "ui/voice/panel_button.h"
#include "ui/voice_panels/voice_panel.h"
#include "voice/voice.h"

#include "l10n/l10n.h"

#include <QPointer>
#include <QTest>

namespace tarvolin {

namespace {

// Plays a voice call through the whole shell: a test scripts the backend's answer to the join
// request, joins room 103 from the sidebar or by running the join task, and then looks at what the
// sidebar, the voice panel or the settings dialog makes of it. The answer has to be registered
// before anything joins. startWithRooms comes next, because the sidebar list exists only once a
// server is open. State that arrives through tasks or the event loop is waited for, not read at
// once.
class ShellVoice : public ShellRoomsFixture
{
protected:
    void startWithRooms()
    {
        startOverRooms();
        shell->openGuild("10");
    }

    SidebarList &list() const
    {
        return *qobject_cast<ChannelSidebar *>(shell->body().sidebar())->list();
    }

};

TEST_F(ShellVoice, TheSidebarJoinsAndShowsThePeopleInTheRoom)
{
    backend.on("POST", "/api/v1/channels/103/voice",
               FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})"));
    startWithRooms();
    // Taken before the join and used after it: the call runs on this same room object.
    FakeRoom &room = *media->room();

    list().setFocus();
    list().setCurrentRow(list().find(SidebarRow::Kind::Voice, "103"));
    QTest::keyClick(&list(), Qt::Key_Enter);

    ASSERT_TRUE(waitUntil([&] { return shell->voice()->phase() == VoicePhase::Connected; }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/103/voice").size(), 1);
    // Account 1 is the test's own. Its row may come later than the Connected phase, so it gets a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return list().find(SidebarRow::Kind::Person, "1") >= 0; }));
    room.addRemote(QStringLiteral("2"));
    EXPECT_GE(list().find(SidebarRow::Kind::Person, "2"), 0);

    // The reference would dangle after the reset. QPointer turns null when its object is
    // destroyed, so it can still be asked.
    const QPointer<FakeRoom> kept(&room);
    shell.reset();
    EXPECT_TRUE(kept.isNull());
}

TEST_F(ShellVoice, ABlockedMicrophoneIsExplainedByTheSystemsConsent)
{
    backend.on("POST", "/api/v1/channels/103/voice",
               FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})"));
    mic->consentAnswer = QStringLiteral("Deny/Allow/Allow");
    startWithRooms();
    auto *voice = qobject_cast<Voice *>(shell->voice());
    runTask(voice->join(QStringLiteral("103")));
    // Set after the join and before the toggle, so that switching the microphone on is the step
    // that fails.
    media->room()->microphoneFailure = QStringLiteral("NotAllowedError: Permission denied");

    runTask(voice->toggleMicrophone());

    ASSERT_EQ(voice->issue(), VoiceIssue::MicBlocked);
    auto *panel = shell->findChild<VoicePanel *>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(waitUntil([&] { return panel->shownTexts().contains(L10n::of().micAccessOff()); }));
}

TEST_F(ShellVoice, TheRoomsSettingsButtonOpensTheVoicePage)
{
    backend.on("POST", "/api/v1/channels/103/voice",
               FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})"));
    startWithRooms();
    auto *voice = qobject_cast<Voice *>(shell->voice());
    runTask(voice->join(QStringLiteral("103")));
    shell->workspace().place().openChannel(QStringLiteral("103"));

    PanelButton *button = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (PanelButton *each : shell->findChildren<PanelButton *>()) {
            if (each->accessibleName() == L10n::of().voiceSettings() && each->isVisible())
                button = each;
        }
        return button != nullptr;
    }));
    QTest::mouseClick(button, Qt::LeftButton);

    SettingsDialog *dialog = nullptr;
    // The assignment inside the condition keeps the dialog for the check below. The search starts
    // at the window because dialogs open inside it.
    ASSERT_TRUE(waitUntil([&] { return (dialog = shell->window()->findChild<SettingsDialog *>()) != nullptr; }));
    EXPECT_EQ(dialog->frame().selectedPage().title, L10n::of().voice());
}

} // namespace

} // namespace tarvolin
