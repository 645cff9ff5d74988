// The voice buttons over the engine on a fake room: when they may be pressed in each state of a
// call, what they show, the device menu's entries and the push-to-talk indicator.
#include "ui/voice/device_menu.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/name_tag.h"
#include "ui/voice/panel_button.h"
#include "ui/voice/sound_button.h"

#include "voice/voice_fixture.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace tarvolin {

namespace {

// Drives the microphone and sound buttons, the device menu, the name tag and the panel button as
// widgets, mostly against a voice engine on a fake room. A fixture brings the engine into one of
// seven call states, and a table says what both buttons show there. Further tests change the
// engine or the preferences after the widgets exist and expect them to follow. The device menu
// tests script the fake room's device list, open the menu and compare its entries as one string.
// The last two tests need no engine.
enum class CallState { Idle, Joining, Connected, ListenOnly, Deafened, Busy, MicOff };

struct ButtonCase {
    const char *name;
    CallState state;
    bool micEnabled;
    bool soundEnabled;
    const char *micIcon;
    const char *soundIcon;
};

// Being pressable and the icon are separate: a held microphone switch (busy) locks the button but
// keeps the icon of the state not yet left, while deafening shows the microphone as off and leaves
// it pressable.
const ButtonCase kButtons[] = {
    {"idle", CallState::Idle, true, true, "mic", "headphones"},
    {"joining", CallState::Joining, false, false, "mic-off", "headphones"},   // the track comes with the call
    {"connected", CallState::Connected, true, true, "mic", "headphones"},
    {"listen_only", CallState::ListenOnly, false, true, "mic-off", "headphones"},
    {"deafened", CallState::Deafened, true, true, "mic-off", "deafen"},
    {"busy", CallState::Busy, false, true, "mic", "headphones"},
    {"microphone_off", CallState::MicOff, true, true, "mic-off", "headphones"},
};

class VoiceButtons : public VoiceFixture
{
protected:
    // Brings the engine into the state before any widget is built. A failed ASSERT here returns
    // from this method only, so the test body would still run on.
    void enter(CallState state)
    {
        preferences.setVoiceButtons(true, false);
        switch (state) {
        case CallState::Idle:
            return;
        case CallState::Joining:
            admit("500");
            // The hold must be set before the join starts, or the connect could finish and the
            // Joining phase pass unseen.
            room().holdConnect = true;
            voice.startJoin(QStringLiteral("500"));
            ASSERT_TRUE(waitUntil([&] { return room().isHolding(); }));
            ASSERT_EQ(voice.phase(), VoicePhase::Joining);
            return;
        case CallState::Connected:
            joinCall("500");
            return;
        case CallState::ListenOnly:
            admit("500", false);
            runTask(voice.join(QStringLiteral("500")));
            ASSERT_FALSE(voice.canSpeak());
            return;
        case CallState::Deafened:
            joinCall("500");
            runTask(voice.toggleDeafen());
            ASSERT_TRUE(preferences.deafened());
            return;
        case CallState::Busy:
            joinCall("500");
            room().holdMicrophone = true;
            // Started without waiting for its end: the held microphone keeps the engine busy until
            // release().
            voice.run([this] { return voice.toggleMicrophone(); }, QStringLiteral("test"));
            ASSERT_TRUE(waitUntil([&] { return voice.busy(); }));
            return;
        case CallState::MicOff:
            joinCall("500");
            runTask(voice.toggleMicrophone());
            ASSERT_FALSE(voice.microphoneOn());
            return;
        }
    }

    // Runs before the base fixture's destructor, so a connect or microphone switch still held is
    // let go before the engine is taken down.
    ~VoiceButtons() override { room().release(); }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one the fixture has.
class VoiceButtonRules : public VoiceButtons, public testing::WithParamInterface<ButtonCase> {};

TEST_P(VoiceButtonRules, PressableAndShownByTheCallsState)
{
    const ButtonCase &row = GetParam();
    enter(row.state);
    MicButton mic(voice, 32, true);
    SoundButton sound(voice, 32, true);
    EXPECT_EQ(mic.button()->isEnabled(), row.micEnabled);
    EXPECT_EQ(sound.isEnabled(), row.soundEnabled);
    EXPECT_EQ(mic.button()->iconName(), row.micIcon);
    EXPECT_EQ(sound.iconName(), row.soundIcon);
    // The widgets are never shown, so isVisible() would be false for both; isHidden() tells which
    // of the two was hidden on purpose.
    EXPECT_FALSE(mic.button()->isHidden());
    EXPECT_TRUE(mic.talkIndicator()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Voice, VoiceButtonRules, testing::ValuesIn(kButtons), CaseName());

TEST_F(VoiceButtons, FollowTheEngineAndCallItsSwitches)
{
    preferences.setVoiceButtons(true, false);
    joinCall("500");
    MicButton mic(voice, 32, true);
    SoundButton sound(voice, 32, true);
    EXPECT_EQ(mic.button()->toolTip(), L10n::of().turnMicrophoneOff());
    EXPECT_FALSE(mic.button()->backgroundColour().isValid());
    mic.button()->click();
    // The click only starts the switch, so the test waits until the engine reports the change
    // before it reads the button.
    ASSERT_TRUE(waitUntil([&] { return !voice.microphoneOn(); }));
    EXPECT_EQ(mic.button()->iconName(), "mic-off");
    EXPECT_EQ(mic.button()->toolTip(), L10n::of().turnMicrophoneOn());
    EXPECT_EQ(mic.button()->iconColour(), TarvolinTheme::paletteOf().danger);
    EXPECT_TRUE(mic.button()->backgroundColour().isValid());   // the call bar's danger fill

    // Deafening with the microphone already off changes nothing else, and still shows.
    sound.click();
    ASSERT_TRUE(waitUntil([&] { return sound.iconName() == "deafen"; }));
    EXPECT_EQ(sound.toolTip(), L10n::of().undeafen());
    sound.click();
    ASSERT_TRUE(waitUntil([&] { return sound.iconName() == "headphones"; }));
    EXPECT_EQ(sound.toolTip(), L10n::of().deafen());
}

TEST_F(VoiceButtons, ThePlainStyleHasNoDangerFill)
{
    preferences.setVoiceButtons(true, false);
    joinCall("500");
    runTask(voice.toggleMicrophone());
    MicButton mic(voice, 32, false);
    EXPECT_EQ(mic.button()->iconColour(), TarvolinTheme::paletteOf().danger);
    // The microphone is off as in the call bar's case, but the constructor's last argument is
    // false: the icon keeps the danger colour and no fill is set.
    EXPECT_FALSE(mic.button()->backgroundColour().isValid());
    EXPECT_EQ(mic.button()->size(), QSize(32, 32));
}

TEST_F(VoiceButtons, PushToTalkShowsAnIndicatorNamingTheTalkKey)
{
    preferences.setPushToTalk(true);
    MicButton mic(voice, 32, false);
    EXPECT_TRUE(mic.button()->isHidden());
    EXPECT_FALSE(mic.talkIndicator()->isHidden());
    // Before a talk key is set, an ellipsis stands where its name would be.
    EXPECT_EQ(mic.talkIndicator()->accessibleName(), L10n::of().pushToTalkHold() + QStringLiteral("…"));
    // Setting the key must reach the indicator already built, which then names the modifier and
    // the key's label.
    preferences.setVoiceKey(VoiceKey::Talk, Hotkey{0x70042, 0, true, false, false, false, "F9"});
    EXPECT_EQ(mic.talkIndicator()->accessibleName(), L10n::of().pushToTalkHold() + QStringLiteral("Ctrl + F9"));

    preferences.setPushToTalk(false);
    EXPECT_FALSE(mic.button()->isHidden());
    EXPECT_TRUE(mic.talkIndicator()->isHidden());
}

TEST_F(VoiceButtons, TheTooltipsAreInTheLanguageInForce)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    preferences.setVoiceButtons(true, false);
    MicButton mic(voice, 32, false);
    SoundButton sound(voice, 32, false);
    DeviceMenu devices(voice, AudioDirection::Output, {}, 32);
    EXPECT_EQ(mic.button()->toolTip(), "Выключить микрофон");
    EXPECT_EQ(sound.toolTip(), "Выключить звук");
    EXPECT_EQ(devices.toolTip(), "Звук: выбрать устройство");
    // The language is one instance shared by the process, so it is put back for the tests that
    // compare English texts.
    ActiveLanguage::instance().setStoredLocale({});
}

class DeviceMenus : public VoiceButtons
{
protected:
    // The entries joined by "|", a checked one marked "* ", a divider as "-".
    std::string entries(const DeviceMenu &menu) const
    {
        QStringList texts;
        for (const QAction *action : menu.menu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-")
                                            : (action->isChecked() ? QStringLiteral("* ") : QString()) + action->text());
        return texts.join(u'|').toStdString();
    }
    // Opens the menu and waits for the media client's list.
    void open(DeviceMenu &menu)
    {
        // One popup at a time: whatever is open closes first.
        if (QWidget *open = QApplication::activePopupWidget())
            open->hide();
        // The spy has to exist before the click, since a list that arrives during click() would go
        // unrecorded.
        QSignalSpy listed(&menu, &DeviceMenu::devicesListed);
        menu.click();
        ASSERT_TRUE(menu.menu()->isVisible());
        // The scripted room answers at once, often before the wait begins.
        ASSERT_TRUE(!listed.isEmpty() || listed.wait());
    }
};

TEST_F(DeviceMenus, ListsOneDirectionCheckingTheFirstWhenNoneIsStored)
{
    FakeRoomFactory &factory = *media;
    runTask(voice.devices());   // the room exists now
    // Only entries of the menu's own kind count, in the numbering too: m2 stands third in this
    // list but second among the inputs, so without a label it becomes Microphone 2. The camera
    // appears in neither menu.
    factory.room()->deviceList = {{"m1", "Desk microphone", "audioinput"},
                                  {"s1", "", "audiooutput"},
                                  {"m2", "", "audioinput"},
                                  {"c1", "Camera", "videoinput"}};
    DeviceMenu input(voice, AudioDirection::Input, {}, 32);
    // Before the first opening there is no list, just the heading, a divider and the settings
    // entry.
    EXPECT_EQ(entries(input), "Microphone|-|Voice settings");
    open(input);
    EXPECT_EQ(entries(input), "Microphone|* Desk microphone|Microphone 2|-|Voice settings");

    DeviceMenu output(voice, AudioDirection::Output, {}, 32);
    open(output);
    EXPECT_EQ(entries(output), "Speakers|* Speakers 1|-|Voice settings");
}

TEST_F(DeviceMenus, FollowsADeviceAddedAndRemovedAndChecksTheStoredOne)
{
    runTask(voice.devices());
    room().deviceList = {{"m1", "Desk", "audioinput"}};
    // Stored but not in the list yet: no entry is checked, and the check does not fall back to the
    // first device as it does when nothing is stored.
    preferences.setMicrophone(QStringLiteral("m2"));
    DeviceMenu input(voice, AudioDirection::Input, {}, 32);
    open(input);
    EXPECT_EQ(entries(input), "Microphone|Desk|-|Voice settings");

    room().deviceList << MediaDevice{"m2", "Headset", "audioinput"};
    open(input);
    EXPECT_EQ(entries(input), "Microphone|Desk|* Headset|-|Voice settings");

    room().deviceList.removeFirst();
    open(input);
    EXPECT_EQ(entries(input), "Microphone|* Headset|-|Voice settings");
}

TEST_F(DeviceMenus, AFailedListingKeepsThePreviousList)
{
    runTask(voice.devices());
    room().deviceList = {{"m1", "Desk", "audioinput"}};
    DeviceMenu input(voice, AudioDirection::Input, {}, 32);
    open(input);
    room().dispose();   // every operation fails now
    // Clicked directly because open() insists on a devicesListed signal.
    input.click();   // closes
    input.click();
    QCoreApplication::processEvents();
    EXPECT_EQ(entries(input), "Microphone|* Desk|-|Voice settings");
}

TEST_F(DeviceMenus, ChoosingSwitchesTheDeviceAndSettingsOpenTheSettings)
{
    joinCall("500");
    room().deviceList = {{"m1", "Desk", "audioinput"}, {"m2", "Headset", "audioinput"}};
    int settingsOpened = 0;
    DeviceMenu input(voice, AudioDirection::Input, [&] { ++settingsOpened; }, 32);
    open(input);
    // Entry 0 is the heading and 1 is Desk, so 2 is Headset. In a call the choice must both reach
    // the room and be stored.
    input.menu()->actions().at(2)->trigger();
    ASSERT_TRUE(waitUntil([&] { return room().calls.contains("input m2"); }));
    EXPECT_EQ(preferences.microphone(), "m2");
    input.menu()->actions().last()->trigger();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(input.size(), QSize(18, 32));
}

TEST(NameTags, CutTheNameToTheirWidthAndKeepTheIcon)
{
    NameTag tag(QStringLiteral("A rather long display name for a tile"), QStringLiteral("mic-off"));
    EXPECT_GT(tag.sizeHint().width(), tag.minimumSizeHint().width());
    tag.resize(tag.sizeHint());
    EXPECT_EQ(tag.shownName(), tag.name());
    // At 90 wide the name gives way and ends in an ellipsis; at the full size hint above it is
    // shown whole.
    tag.resize(90, tag.sizeHint().height());
    EXPECT_TRUE(tag.shownName().endsWith(u'…'));
    NameTag plain(QStringLiteral("Ann"));
    EXPECT_LT(plain.sizeHint().width(), NameTag(QStringLiteral("Ann"), QStringLiteral("mic-off")).sizeHint().width());
}

TEST(PanelButtons, WithoutAnActionTheyAreDisabledAndDrawnDisabled)
{
    int pressed = 0;
    // The colour is passed as a palette member, not a value, so the button can show textDisabled
    // while it has no action and accent once one is set.
    PanelButton button(QStringLiteral("video"), QStringLiteral("Camera"), {}, &TarvolinPalette::accent);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.iconColour(), TarvolinTheme::paletteOf().textDisabled);
    button.setOnPressed([&] { ++pressed; });
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.iconColour(), TarvolinTheme::paletteOf().accent);
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    // One press from the mouse and one from the space bar, both after the action was set.
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(button.accessibleName(), "Camera");
}

} // namespace

} // namespace tarvolin
