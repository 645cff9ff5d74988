/*
 * Feeds key presses to the voice engine by two routes and checks what they do. A window's key goes
 * straight to handler.handle; a key the host hears is reported over a method channel to the hook,
 * which the handler listens to. Mute, deafen and mode are judged outside a call by the stored
 * flags, whereas the talk key needs a joined call and is judged by the microphone. The flags
 * inFront, textFocused and the static capturing decide whether a press counts, and tests change
 * them between presses.
 */
#include "voice/voice_fixture.h"

#include "channels/method_channel.h"
#include "state/keys/voice_keys_hook.h"
#include "voice/voice_key_handler.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

namespace tarvolin {

namespace {

const Hotkey kF{0x70009, 'f', false, false, false, false, "F"};
const Hotkey kM{0x70010, 'm', false, false, false, false, "M"};
const Hotkey kCtrlM{0x70010, 'm', true, false, false, false, "M"};
const Hotkey kF9{0x70042, kNamedKeyBase + Qt::Key_F9, false, false, false, false, "F9"};

// The optional members are Ctrl and then Shift, and those left out are off: kStrokeF is the bare
// key, kStrokeCtrlShiftM has both.
constexpr KeyStroke kStrokeF{0x70009, 'f'};
constexpr KeyStroke kStrokeCtrlF{0x70009, 'f', true};
constexpr KeyStroke kStrokeM{0x70010, 'm'};
constexpr KeyStroke kStrokeCtrlM{0x70010, 'm', true};
constexpr KeyStroke kStrokeCtrlShiftM{0x70010, 'm', true, true};
constexpr KeyStroke kStrokeF9{0x70042, kNamedKeyBase + Qt::Key_F9};

class VoiceKeys : public VoiceFixture
{
protected:
    // capturing is static and outlives the test that set it; left true, it would make the handler
    // refuse keys in the tests that follow in the same process.
    ~VoiceKeys() override { VoiceKeysHook::capturing = false; }

    bool textFocused = false;
    bool inFront = true;
    // The lambdas read the two flags at each call, so a test can move the focus or the front
    // window after the handler is built.
    VoiceKeyHandler handler{voice, [this] { return textFocused; }, [this] { return inFront; }};
};

// What the stored voice buttons and mode were, to tell which of them a key changed.
struct Stored
{
    // Copies the three flags but keeps a reference to the preferences, so changedBy compares the
    // live values with this snapshot. Build it after the test's own settings and before the press,
    // or those settings would count as changes.
    explicit Stored(const Preferences &from)
        : preferences(from), micOn(from.micOn()), deafened(from.deafened()), pushToTalk(from.pushToTalk())
    {
    }

    bool changedBy(VoiceKey action) const
    {
        switch (action) {
        case VoiceKey::Mute:
            return preferences.micOn() != micOn;
        case VoiceKey::Deafen:
            return preferences.deafened() != deafened;
        case VoiceKey::Mode:
            return preferences.pushToTalk() != pushToTalk;
        // Holding the talk key moves the microphone and no stored flag, so there is nothing to
        // compare.
        case VoiceKey::Talk:
            break;
        }
        return false;
    }

    const Preferences &preferences;
    bool micOn, deafened, pushToTalk;
};

// What a key press outside a call does to the stored voice buttons and mode.
struct PressCase
{
    const char *name;
    VoiceKey action;
    Hotkey binding;
    KeyStroke stroke;
    bool textFocused;
    bool handled;   // and the action ran
};

// Modifiers must match exactly: with Ctrl+M bound, both M and Ctrl+Shift+M are refused. In a text
// field the bare M yields, since it would type a letter, while Ctrl+M and F9 still act there.
const PressCase kPresses[] = {
    {"mute_exact", VoiceKey::Mute, kCtrlM, kStrokeCtrlM, false, true},
    {"mute_missing_modifier", VoiceKey::Mute, kCtrlM, kStrokeM, false, false},
    {"mute_extra_modifier", VoiceKey::Mute, kCtrlM, kStrokeCtrlShiftM, false, false},
    {"mute_with_ctrl_in_a_text_field", VoiceKey::Mute, kCtrlM, kStrokeCtrlM, true, true},
    {"typing_key_yields_to_a_text_field", VoiceKey::Mute, kM, kStrokeM, true, false},
    {"typing_key_outside_text_fields", VoiceKey::Deafen, kM, kStrokeM, false, true},
    {"function_key_in_a_text_field", VoiceKey::Deafen, kF9, kStrokeF9, true, true},
    {"mode", VoiceKey::Mode, kF9, kStrokeF9, false, true},
};

class VoiceKeyPresses : public VoiceKeys, public testing::WithParamInterface<PressCase> {};

TEST_P(VoiceKeyPresses, ActOnlyWithExactlyTheirModifiers)
{
    const PressCase &row = GetParam();
    preferences.setVoiceKey(row.action, row.binding);
    textFocused = row.textFocused;
    const Stored before(preferences);

    EXPECT_EQ(handler.handle(row.stroke, KeyMotion::Down), row.handled);
    // The flag may change after handle has returned, so the change is waited for. A refused press
    // has to sit out the 100 ms to show that nothing came late.
    const auto changed = [&] { return before.changedBy(row.action); };
    if (row.handled)
        EXPECT_TRUE(waitUntil(changed));
    else
        EXPECT_FALSE(waitUntil(changed, 100));
    // A key-up or a repeat never acts on these.
    EXPECT_FALSE(handler.handle(row.stroke, KeyMotion::Up));
    EXPECT_FALSE(handler.handle(row.stroke, KeyMotion::Repeat));
}

INSTANTIATE_TEST_SUITE_P(Voice, VoiceKeyPresses, testing::ValuesIn(kPresses), CaseName());

// Unlike the other keys, the talk key ignores modifiers: F is bound, yet Ctrl+F starts talking and
// a plain F release ends it. If modifiers had to match, letting go of Ctrl before F would leave
// the microphone on. A repeat counts as handled and changes nothing.
TEST_F(VoiceKeys, TheTalkKeyTalksWhileHeldWhateverElseIsHeld)
{
    preferences.setPushToTalk(true, kF);
    joinCall("103");

    EXPECT_TRUE(handler.handle(kStrokeCtrlF, KeyMotion::Down));
    ASSERT_TRUE(waitUntil([&] { return voice.microphoneOn(); }));
    EXPECT_TRUE(handler.handle(kStrokeCtrlF, KeyMotion::Repeat));
    EXPECT_TRUE(voice.microphoneOn());
    EXPECT_TRUE(handler.handle(kStrokeF, KeyMotion::Up));
    EXPECT_TRUE(waitUntil([&] { return !voice.microphoneOn(); }));
}

// False means the press was not taken. The first press fails for want of push-to-talk, the second
// has the mode on and fails for want of a call.
TEST_F(VoiceKeys, TheTalkKeyGoesToTheWindowOutsideACallOrWithoutPushToTalk)
{
    preferences.setVoiceKey(VoiceKey::Talk, kF);
    EXPECT_FALSE(handler.handle(kStrokeF, KeyMotion::Down));   // push to talk off
    preferences.setPushToTalk(true);
    EXPECT_FALSE(handler.handle(kStrokeF, KeyMotion::Down));   // not in a call
}

TEST_F(VoiceKeys, NothingActsWhileABindingIsRecorded)
{
    preferences.setPushToTalk(true, kF);
    preferences.setVoiceKey(VoiceKey::Deafen, kF9);
    joinCall("103");
    VoiceKeysHook::capturing = true;

    EXPECT_FALSE(handler.handle(kStrokeF, KeyMotion::Down));
    EXPECT_FALSE(handler.handle(kStrokeF9, KeyMotion::Down));
    // Looks at both keys at once: the microphone for the talk key and the stored flag for deafen.
    EXPECT_FALSE(waitUntil([&] { return voice.microphoneOn() || preferences.deafened(); }, 100));
}

TEST_F(VoiceKeys, AnotherProgramInFrontEndsTalking)
{
    preferences.setPushToTalk(true, kF);
    joinCall("103");
    ASSERT_TRUE(handler.handle(kStrokeF, KeyMotion::Down));
    ASSERT_TRUE(waitUntil([&] { return voice.microphoneOn(); }));

    // The window never hears the key's release once another program has the keyboard.
    QEvent deactivated(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivated);
    EXPECT_TRUE(waitUntil([&] { return !voice.microphoneOn(); }));
}

// The keys the host reports, over a real channel between two messengers.
class HostKeys : public VoiceKeys
{
protected:
    HostKeys() { handler.hear(hook); }

    void report(const char *method, VoiceKey action)
    {
        // Waits for the channel's answer, which can come before the action has taken effect; the
        // tests therefore still wait for the change itself.
        runTask(host.invoke(QString::fromLatin1(method), nameOf(action)));
    }

    Messenger toHost;
    Messenger toApp;
    VoiceKeysHook hook{toHost, toApp};
    // Plays the host's end and sends on toApp, where the hook listens. It hides the fixture's
    // microphone host of the same name.
    MethodChannel host{"tarvolin/keys", toApp};
};

struct HostPressCase
{
    const char *name;
    VoiceKey action;
    bool keysEverywhere;
    bool inFront;   // a window of ours, which hears the key itself
    bool capturing;
    bool acts;
};

// A reported press acts when keysEverywhere is on, no window of ours is in front and no binding is
// being recorded. Each refusing row breaks just one of the three, so it shows which condition
// stopped the press.
const HostPressCase kHostPresses[] = {
    {"mute_in_another_program", VoiceKey::Mute, true, false, false, true},
    {"deafen_in_another_program", VoiceKey::Deafen, true, false, false, true},
    {"mode_in_another_program", VoiceKey::Mode, true, false, false, true},
    {"mute_with_our_window_in_front", VoiceKey::Mute, true, true, false, false},
    {"keys_everywhere_off", VoiceKey::Deafen, false, false, false, false},
    {"while_a_binding_is_recorded", VoiceKey::Mode, true, false, true, false},
};

class HostKeyPresses : public HostKeys, public testing::WithParamInterface<HostPressCase> {};

TEST_P(HostKeyPresses, ActAsTheWindowsKeysDo)
{
    const HostPressCase &row = GetParam();
    preferences.setVoiceKey(row.action, kF9);
    preferences.setKeysEverywhere(row.keysEverywhere);
    inFront = row.inFront;
    VoiceKeysHook::capturing = row.capturing;
    const Stored before(preferences);

    report("down", row.action);
    report("up", row.action);   // never acts on these
    const auto changed = [&] { return before.changedBy(row.action); };
    if (row.acts)
        EXPECT_TRUE(waitUntil(changed));
    else
        EXPECT_FALSE(waitUntil(changed, 100));
}

INSTANTIATE_TEST_SUITE_P(Voice, HostKeyPresses, testing::ValuesIn(kHostPresses), CaseName());

TEST_F(HostKeys, TheTalkKeyTalksWhileHeldInAnotherProgram)
{
    inFront = false;
    preferences.setPushToTalk(true, kF);
    joinCall("103");

    report("down", VoiceKey::Talk);
    ASSERT_TRUE(waitUntil([&] { return voice.microphoneOn(); }));
    report("up", VoiceKey::Talk);
    EXPECT_TRUE(waitUntil([&] { return !voice.microphoneOn(); }));
}

TEST_F(HostKeys, APressBothHearIsCountedOnce)
{
    preferences.setVoiceKey(VoiceKey::Mute, kCtrlM);
    preferences.setVoiceKey(VoiceKey::Mode, kF9);
    const Stored before(preferences);

    ASSERT_TRUE(handler.handle(kStrokeCtrlM, KeyMotion::Down));
    report("down", VoiceKey::Mute);
    // The mode press comes after, and tells that the mute report was looked at.
    inFront = false;
    report("down", VoiceKey::Mode);
    ASSERT_TRUE(waitUntil([&] { return before.changedBy(VoiceKey::Mode); }));
    // Mute is a toggle, so a press counted twice would bring micOn back to its old value. A
    // difference here proves that it was counted once.
    EXPECT_NE(preferences.micOn(), before.micOn);
}

TEST_F(HostKeys, ATalkKeyHeldHereAndReleasedElsewhereEndsTalking)
{
    preferences.setPushToTalk(true, kF);
    joinCall("103");
    ASSERT_TRUE(handler.handle(kStrokeF, KeyMotion::Down));
    report("down", VoiceKey::Talk);   // our window was in front
    ASSERT_TRUE(waitUntil([&] { return voice.microphoneOn(); }));

    inFront = false;
    // The window heard this key go down, but only the host hears it come up. The report must end
    // the talk although the host's own down report came while our window was in front.
    report("up", VoiceKey::Talk);
    EXPECT_TRUE(waitUntil([&] { return !voice.microphoneOn(); }));
}

} // namespace

} // namespace tarvolin
