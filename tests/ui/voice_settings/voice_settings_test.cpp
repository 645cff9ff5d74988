/*
 * Drives the voice settings page against a fake room and checks which choices are stored at once
 * and which wait for a save. Devices and the talk key go straight to the preferences; the talk
 * mode, sound processing and volume stay in the page's drafts until save(). Tests set the
 * preferences, device list and microphone host first and then call open(), which builds the page
 * and waits for the devices. The report tests add a host whose answer is held back, so that they
 * can act while a report is under way.
 */
#include "ui/voice_settings/voice_settings_fixture.h"

#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "ui/common/keycap.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/toggle_switch.h"
#include "ui/voice_settings/device_picker.h"
#include "ui/voice_settings/sensitivity_section.h"
#include "ui/voice_settings/talk_key.h"
#include "ui/voice_settings/voice_settings.h"

#include "support/named_cases.h"

#include <QCoroSignal>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace tarvolin {

namespace {

const MediaDevice kHeadset{"in-1", "Headset", "audioinput"};
// An empty name, which the picker has to replace with a label of its own.
const MediaDevice kNameless{"in-2", "", "audioinput"};
const MediaDevice kSpeakers{"out-1", "Speakers", "audiooutput"};

class VoiceSettingsPage : public SettingsPageFixture
{
protected:
    VoiceSettings &open()
    {
        // The room needs its list before the page is built. Devices arrive through a task, so the
        // page is handed to the test once the microphone picker has an item; `devices` therefore
        // needs at least one audio input.
        room().deviceList = devices;
        VoiceSettings &shown = build<VoiceSettings>([this](QWidget *parent) { return new VoiceSettings(voice, parent); });
        waitUntil([&] { return shown.microphones()->field()->count() > 0; });
        return shown;
    }

    QStringList items(const DevicePicker &picker) const
    {
        QStringList labels;
        for (int i = 0; i < picker.field()->count(); ++i)
            labels << picker.field()->itemText(i);
        return labels;
    }

    // A test may replace this before open(). Later changes go to room().deviceList, followed by
    // devicesChanged.
    QList<MediaDevice> devices{kHeadset, kNameless, kSpeakers};
};

TEST_F(VoiceSettingsPage, ListsTheDevicesAndShowsTheStoredOnes)
{
    preferences.setMicrophone(QStringLiteral("in-1"));
    preferences.setSpeaker(QStringLiteral("gone"));
    VoiceSettings &shown = open();

    EXPECT_EQ(items(*shown.microphones()), (QStringList{"Headset", "Unnamed device"}));
    EXPECT_EQ(shown.microphones()->field()->currentText(), "Headset");
    EXPECT_TRUE(shown.speakers()->isVisibleTo(&window));
    // A stored speaker that is gone shows the system's.
    EXPECT_EQ(shown.speakers()->field()->currentIndex(), -1);
    EXPECT_EQ(shown.speakers()->field()->placeholderText(), "System default");
}

TEST_F(VoiceSettingsPage, WithoutSpeakersThePickerIsAbsentUntilOneComes)
{
    devices = {kHeadset};
    VoiceSettings &shown = open();
    EXPECT_FALSE(shown.speakers()->isVisibleTo(&window));

    // Assigning the list tells nobody, so the signal is sent by hand to make the page read the
    // devices again.
    room().deviceList = {kHeadset, kSpeakers};
    Q_EMIT room().devicesChanged();
    EXPECT_TRUE(waitUntil([&] { return shown.speakers()->isVisibleTo(&window); }));
}

TEST_F(VoiceSettingsPage, ChoosingADeviceStoresItAtOnce)
{
    VoiceSettings &shown = open();
    QComboBox *field = shown.microphones()->field();
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test sends it. Index 1 is the nameless microphone, in-2.
    field->setCurrentIndex(1);
    Q_EMIT field->activated(1);
    EXPECT_TRUE(waitUntil([&] { return preferences.microphone() == QStringLiteral("in-2"); }));
    EXPECT_FALSE(drafts().dirty());
}

TEST_F(VoiceSettingsPage, PushToTalkShowsTheKeyAtOnceAndTheSensitivityGoesOnSave)
{
    VoiceSettings &shown = open();
    EXPECT_FALSE(shown.talkKey()->isVisibleTo(&window));
    // Compared as a pointer: the section exists while the stored mode is not push-to-talk, and is
    // gone once the save has stored that mode.
    ASSERT_TRUE(shown.sensitivity());
    EXPECT_EQ(shown.talkModeHint()->text(),
              "The microphone sends sound while it is on; noise suppression softens the silence.");

    shown.choosePushToTalk(true);
    EXPECT_TRUE(shown.talkKey()->isVisibleTo(&window));
    EXPECT_TRUE(shown.sensitivity());   // the stored mode decides
    EXPECT_EQ(shown.talkModeHint()->text(),
              "Sound goes out only while you hold the key. Works while the Tarvolin window is active.");

    save();
    EXPECT_TRUE(preferences.pushToTalk());
    EXPECT_FALSE(shown.sensitivity());
}

TEST_F(VoiceSettingsPage, AKeyChosenWhilePushToTalkIsPendingIsStoredAtOnce)
{
    VoiceSettings &shown = open();
    shown.choosePushToTalk(true);
    TalkKey *picker = shown.talkKey();
    EXPECT_EQ(picker->text(), "No key chosen");

    QTest::mouseClick(picker->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return picker->hasFocus(); }));
    EXPECT_EQ(picker->text(), "Press a key… Esc cancels");
    EXPECT_TRUE(VoiceKeysHook::capturing);
    // The event goes straight to the picker with Ctrl as held state and no Ctrl press before it,
    // so K is the first key the picker sees.
    press(picker, Qt::Key_K, Qt::ControlModifier);

    // No save() came before this: storing the key also stores the pending talk mode, as a key
    // without its mode would have no use.
    EXPECT_TRUE(preferences.pushToTalk());
    ASSERT_TRUE(preferences.talkKey());
    EXPECT_EQ(preferences.talkKey()->spoken(), "K");   // held modifiers are not recorded
    EXPECT_FALSE(picker->isListening());
    EXPECT_FALSE(VoiceKeysHook::capturing);
    EXPECT_EQ(picker->text(), "Push-to-talk key");
    EXPECT_EQ(picker->cap()->label(), "K");
}

TEST_F(VoiceSettingsPage, EscapeOrLosingTheFocusEndsTheKeyPickerWithoutAChange)
{
    preferences.setPushToTalk(true);
    VoiceSettings &shown = open();
    TalkKey *picker = shown.talkKey();
    picker->start();
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(picker->isListening());
    EXPECT_FALSE(preferences.talkKey());

    picker->start();
    ASSERT_TRUE(waitUntil([&] { return picker->hasFocus(); }));
    // Focus moves to another control of the same page, so the picker has to stop listening by
    // itself and give the keys back to the hook.
    shown.echoSwitch()->setFocus();
    EXPECT_TRUE(waitUntil([&] { return !picker->isListening(); }));
    EXPECT_FALSE(VoiceKeysHook::capturing);
}

TEST_F(VoiceSettingsPage, ASwitchTurnedBackLeavesNothingPending)
{
    VoiceSettings &shown = open();
    shown.chooseEcho(false);
    EXPECT_TRUE(drafts().isPending("Echo cancellation"));
    shown.chooseEcho(true);
    // Going back to the stored value removes the draft, so the page has nothing to save.
    EXPECT_FALSE(drafts().dirty());
}

TEST_F(VoiceSettingsPage, ProcessingSavesEachSettingOnItsOwn)
{
    VoiceSettings &shown = open();
    shown.chooseGain(false);
    shown.chooseDenoise(DenoiseMode::Standard);
    EXPECT_EQ(shown.denoiseHint()->text(), "Removes a steady background — hum, a fan, the computer's noise.");
    // Still the stored value: the edit sits in the drafts until save().
    EXPECT_TRUE(preferences.gain());
    save();
    EXPECT_FALSE(preferences.gain());
    EXPECT_EQ(preferences.denoise(), DenoiseMode::Standard);
    EXPECT_TRUE(preferences.echo());
}

TEST_F(VoiceSettingsPage, TheVolumeSliderFollowsHearingOthersSounds)
{
    VoiceSettings &shown = open();
    // The slider counts in steps of 5 %: 12 steps are 60 %, and 15 steps are 75 %, stored as 0.75.
    EXPECT_EQ(qobject_cast<QLabel *>(shown.soundsVolumeRow()->control())->text(), "60%");
    EXPECT_TRUE(shown.soundsVolume()->isEnabled());

    shown.chooseHearSounds(false);
    EXPECT_FALSE(shown.soundsVolume()->isEnabled());
    EXPECT_EQ(shown.soundsVolume()->value(), 12);   // kept at 60 %

    // A disabled slider still takes a value set from code, so the label and the stored volume can
    // be checked with the sounds off.
    shown.soundsVolume()->setValue(15);
    EXPECT_EQ(qobject_cast<QLabel *>(shown.soundsVolumeRow()->control())->text(), "75%");
    EXPECT_EQ(shown.soundsVolume()->accessibleDescription(), "75%");
    save();
    EXPECT_FALSE(preferences.hearSounds());
    EXPECT_DOUBLE_EQ(preferences.soundsVolume(), 0.75);
}

TEST_F(VoiceSettingsPage, WithoutTheHostsMicrophoneChannelThereIsNoReport)
{
    // Has to come before open(), because the page is built there with the host it finds.
    voice.microphone().host = nullptr;
    VoiceSettings &shown = open();
    EXPECT_FALSE(shown.reportButton());
}

// The host's microphone report, held until the test lets it answer.
class HeldReportHost : public FakeMicHost
{
public:
    QCoro::Task<std::optional<QString>> report(QString deviceId) override
    {
        // Written down before the wait, so a call can be counted while its answer is still held.
        calls << QStringLiteral("report ") + deviceId;
        co_await qCoro(gate.get(), &FakeGate::opened);
        // Read after the gate opens, so a test can still choose the failure while the call waits.
        if (fails)
            throw MediaError("no handler");
        co_return reportAnswer;
    }
    // A signal is not kept for later listeners, so this has to come after report() has reached its
    // wait; an earlier call would leave the report waiting.
    void answer() { Q_EMIT gate->opened(); }

    std::shared_ptr<FakeGate> gate = std::make_shared<FakeGate>();
    bool fails = false;
};

class VoiceSettingsReport : public VoiceSettingsPage
{
protected:
    VoiceSettingsReport() { voice.microphone().host = &held; }

    HeldReportHost held;
};

TEST_F(VoiceSettingsReport, GoesToTheClipboardOnceAtATime)
{
    held.reportAnswer = QStringLiteral("Device=Headset");
    VoiceSettings &shown = open();
    QPushButton *button = shown.reportButton();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "Checking microphone…");
    EXPECT_FALSE(button->isEnabled());
    // Qt drops a click on a disabled button, so copyReport() is also called directly to reach the
    // page's own guard against a second report.
    QTest::mouseClick(button, Qt::LeftButton);
    shown.copyReport();
    held.answer();

    ASSERT_TRUE(waitUntil([&] { return shown.reportStatus() == "Report copied."; }));
    // count() compares whole entries. With no microphone stored the device id is empty, so the
    // entry is exactly "report " with nothing after it.
    EXPECT_EQ(held.calls.count(QStringLiteral("report ")), 1);
    // The host's text comes first and the page's own lines follow; the rest of the text is left
    // open here.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Device=Headset\nSelection=system"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Copy report");
}

TEST_F(VoiceSettingsReport, AFailureSaysSoAndCanBeTriedAgain)
{
    held.fails = true;
    VoiceSettings &shown = open();
    shown.copyReport();
    held.answer();
    ASSERT_TRUE(waitUntil([&] { return !shown.reportStatus().isEmpty(); }));
    EXPECT_EQ(shown.reportStatus(), "Could not copy the report. Try again.");
    EXPECT_TRUE(shown.reportButton()->isEnabled());
}

TEST_F(VoiceSettingsReport, AnAnswerAfterThePageClosedChangesNothing)
{
    held.reportAnswer = QStringLiteral("late");
    // The clipboard is shared by the whole process, so a known text is put there first to compare
    // with.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    VoiceSettings &shown = open();
    shown.copyReport();
    // `page` is a QPointer and becomes null here, so the fixture's own delete later does nothing.
    delete page;
    held.answer();
    // Lets anything queued by the answer run before the clipboard is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

} // namespace

} // namespace tarvolin
