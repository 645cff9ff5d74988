/*
 * Drives the page where voice actions get their keys, using real clicks and key presses, and reads
 * the result from the editors, the row hints and the stored preferences. A click makes an editor
 * listen, and the next key binds, unbinds or cancels. While one listens, the static flag
 * `VoiceKeysHook::capturing` is set, and every way out has to clear it. A key belongs to one
 * action, so binding it again takes it from the earlier one and leaves a note. The last tests
 * cover how a Wayland session is told and what the page then says.
 */
#include "ui/voice_settings/voice_settings_fixture.h"

#include "ui/settings/toggle_switch.h"
#include "ui/voice_settings/binding_editor.h"
#include "ui/voice_settings/keys_page.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tarvolin {

namespace {

// The two keys differ only in the first flag, the one shown as "Ctrl". Both are needed because the
// talk key is bound without modifiers, while the other actions take combinations too.
const Hotkey kCtrlM{0x70010, 'm', true, false, false, false, "M"};
const Hotkey kM{0x70010, 'm', false, false, false, false, "M"};

class Keys : public SettingsPageFixture
{
protected:
    // The session kind is passed in rather than read from the system, so a run gives the same page
    // on any desktop. Preferences a test wants the page to start with are set before this call.
    KeysPage &open(bool wayland = false)
    {
        return build<KeysPage>([this, wayland](QWidget *parent) { return new KeysPage(preferences, parent, wayland); });
    }

    // Clicks the editor's box and waits for it to listen.
    void listen(BindingEditor *editor)
    {
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->box().center());
        // The focus may arrive only after the click has been handled, so it is awaited before the
        // listening state is checked.
        ASSERT_TRUE(waitUntil([&] { return editor->hasFocus(); }));
        ASSERT_TRUE(editor->isListening());
    }
};

TEST_F(Keys, ABindingTakenFromAnotherActionLeavesANote)
{
    // Stored before the page is built, so the first check also covers that an editor shows a
    // binding it finds at the start.
    preferences.setVoiceKey(VoiceKey::Mute, kCtrlM);
    KeysPage &keys = open();
    EXPECT_EQ(keys.editor(VoiceKey::Mute)->boxText(), "Ctrl + M");

    BindingEditor *deafen = keys.editor(VoiceKey::Deafen);
    listen(deafen);
    EXPECT_TRUE(VoiceKeysHook::capturing);
    EXPECT_EQ(deafen->boxText(), "Press the keys…");
    press(deafen, Qt::Key_M, Qt::ControlModifier);

    EXPECT_FALSE(deafen->isListening());
    EXPECT_FALSE(VoiceKeysHook::capturing);
    // The same combination can't stay on both rows: Mute loses it at once. The note stands on the
    // row that took the key, while the losing row keeps its usual hint.
    EXPECT_EQ(keys.editor(VoiceKey::Mute)->boxText(), "Not set");
    EXPECT_EQ(deafen->boxText(), "Ctrl + M");
    EXPECT_EQ(keys.hintOf(VoiceKey::Deafen), "Ctrl + M was on “Microphone on/off” — taken off there");
    EXPECT_EQ(keys.hintOf(VoiceKey::Mute), "Like the microphone button in the panel");
}

TEST_F(Keys, ABareKeyMovesFromTheTalkKey)
{
    preferences.setVoiceKey(VoiceKey::Talk, kM);
    KeysPage &keys = open();
    // Sets the row without going through an editor, so the rule about taken keys is shown to sit
    // in the page. The talk key is stored apart from the others, and a bare M has to be found
    // there too.
    keys.set(VoiceKey::Mute, kM);
    EXPECT_FALSE(preferences.talkKey());
    EXPECT_EQ(keys.hintOf(VoiceKey::Mute), "M was on “Push to talk” — taken off there");
    // Setting the row again drops its note.
    keys.set(VoiceKey::Mute, std::nullopt);
    EXPECT_EQ(keys.hintOf(VoiceKey::Mute), "Like the microphone button in the panel");
}

TEST_F(Keys, AModifierAloneBindsOnlyTheTalkKey)
{
    KeysPage &keys = open();
    BindingEditor *mute = keys.editor(VoiceKey::Mute);
    listen(mute);
    // Shift alone could be the start of a combination, so the editor must not end here. Escape
    // then leaves without storing anything.
    press(mute, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(mute->isListening());   // the user goes on to the key
    QTest::keyClick(mute, Qt::Key_Escape);
    EXPECT_FALSE(mute->isListening());
    EXPECT_FALSE(preferences.voiceKeys().contains(VoiceKey::Mute));

    BindingEditor *talk = keys.editor(VoiceKey::Talk);
    listen(talk);
    // The talk key is held down, so a modifier alone is a full binding for it and is taken at
    // once.
    press(talk, Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(preferences.talkKey());
    EXPECT_EQ(preferences.talkKey()->spoken(), "Shift");

    listen(talk);
    // The modifier is dropped for the talk key: Ctrl + K is stored as plain K, and it replaces the
    // Shift bound before.
    press(talk, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(preferences.talkKey()->spoken(), "K");
}

TEST_F(Keys, BackspaceUnbindsAndTheCloseButtonToo)
{
    preferences.setVoiceKey(VoiceKey::Mute, kCtrlM);
    preferences.setVoiceKey(VoiceKey::Mode, kM);
    KeysPage &keys = open();
    BindingEditor *mute = keys.editor(VoiceKey::Mute);
    listen(mute);
    EXPECT_TRUE(mute->cancelButton()->isVisibleTo(&window));
    // Backspace is a command while listening, not a key to bind: it removes the stored binding and
    // ends listening. With nothing left to remove, the remove button goes as well.
    QTest::keyClick(mute, Qt::Key_Backspace);
    EXPECT_FALSE(mute->isListening());
    EXPECT_FALSE(preferences.voiceKeys().contains(VoiceKey::Mute));
    EXPECT_FALSE(mute->removeButton()->isVisibleTo(&window));

    BindingEditor *mode = keys.editor(VoiceKey::Mode);
    ASSERT_TRUE(mode->removeButton()->isVisibleTo(&window));
    EXPECT_EQ(mode->removeButton()->toolTip(), "Remove the key");
    // The second way to unbind works straight from the row, with no listening before it.
    QTest::mouseClick(mode->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(preferences.voiceKeys().contains(VoiceKey::Mode));
}

TEST_F(Keys, AnotherEditorTakingTheFocusCancelsTheFirst)
{
    KeysPage &keys = open();
    BindingEditor *mute = keys.editor(VoiceKey::Mute);
    BindingEditor *deafen = keys.editor(VoiceKey::Deafen);
    listen(mute);
    // Here one editor stops as the other starts, and both touch the same flag. The first one's
    // cancel must not leave it cleared, or the second would listen with `capturing` off.
    listen(deafen);
    EXPECT_FALSE(mute->isListening());
    EXPECT_TRUE(VoiceKeysHook::capturing);   // still, for the one listening now
    QTest::mouseClick(deafen->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(deafen->isListening());
    EXPECT_FALSE(VoiceKeysHook::capturing);
}

TEST_F(Keys, RemovingAListeningEditorEndsCapturing)
{
    KeysPage &keys = open();
    listen(keys.editor(VoiceKey::Mute));
    // The flag is static and outlives the page. If the editor's end didn't clear it, it would stay
    // set with no editor left to reset it.
    delete page;   // the settings close while it listens
    EXPECT_FALSE(VoiceKeysHook::capturing);
}

TEST_F(Keys, KeysEverywhereIsStoredAtOnce)
{
    KeysPage &keys = open();
    EXPECT_TRUE(keys.everywhereSwitch()->isChecked());
    QTest::mouseClick(keys.everywhereSwitch(), Qt::LeftButton);
    EXPECT_FALSE(preferences.keysEverywhere());
    // This switch bypasses the drafts: the preference has already changed, and no unsaved change
    // is left behind.
    EXPECT_FALSE(drafts().dirty());
}

struct SessionCase
{
    const char *name;
    const char16_t *platform;
    const char16_t *sessionType;
    bool wayland;
};

// Either sign is enough. A platform name of "wayland" or "wayland-egl" decides even with an empty
// session type, and under "xcb" the session type decides, whatever its capitals. An empty type
// under "xcb" or "windows" counts as no Wayland.
const SessionCase kSessions[] = {
    {"wayland_platform", u"wayland", u"", true},
    {"wayland_egl_platform", u"wayland-egl", u"", true},
    {"x_server_of_a_wayland_session", u"xcb", u"wayland", true},
    {"session_type_in_capitals", u"xcb", u"Wayland", true},
    {"x11_session", u"xcb", u"x11", false},
    {"no_session_type", u"xcb", u"", false},
    {"windows", u"windows", u"", false},
};

class KeysSessions : public testing::TestWithParam<SessionCase> {};

TEST_P(KeysSessions, AWaylandSessionIsToldByPlatformOrSessionType)
{
    const SessionCase &row = GetParam();
    EXPECT_EQ(KeysPage::waylandSession(QStringView(row.platform), QStringView(row.sessionType)), row.wayland);
}

INSTANTIATE_TEST_SUITE_P(KeysPage, KeysSessions, testing::ValuesIn(kSessions), CaseName());

TEST_F(Keys, UnderWaylandThePageSaysTheKeysWorkOnlyInFront)
{
    // True only if the label exists and is visible within the page, so a missing note and a hidden
    // one both give false. The full sentence is compared, so rewording it needs a change here.
    const auto noted = [](const KeysPage &keys) {
        for (const QLabel *label : keys.findChildren<QLabel *>()) {
            if (label->text() == u"In a Wayland session voice keys work only while the Tarvolin window is in front.")
                return label->isVisibleTo(&keys);
        }
        return false;
    };
    EXPECT_FALSE(noted(open()));
    // The first page is removed before the second is built with the Wayland flag, so one page
    // exists at a time.
    delete page;
    EXPECT_TRUE(noted(open(true)));
}

} // namespace

} // namespace tarvolin
