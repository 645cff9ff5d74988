// The microphone check on the voice page: the button's two states, the bar's colour and
// accessible value, the sentence of each issue with the error's text, and the fallback from a
// failing stored microphone that the page's picker then shows.
#include "ui/voice_settings/voice_settings_fixture.h"

#include "ui/voice_settings/device_picker.h"
#include "ui/voice_settings/mic_check_section.h"
#include "ui/voice_settings/sensitivity_meter.h"
#include "ui/voice_settings/voice_settings.h"
#include "ui/voice_settings/windows_mic_text.h"
#include "voice/mic_check.h"

#include "l10n/l10n.h"

#include "support/named_cases.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace tarvolin {

namespace {

// The colour is a pointer to a palette member, so a row names the role and not a fixed colour
// value.
struct BarCase
{
    const char *name;
    double level;
    QColor TarvolinPalette::*colour;
};

// The limit itself is still muted: 0.05 stays grey and 0.06 is lit, so the comparison has to be
// strictly greater.
const BarCase kBars[] = {
    {"silent", 0.0, &TarvolinPalette::textMuted},
    {"at_five_percent_still_muted", 0.05, &TarvolinPalette::textMuted},
    {"above_five_percent_lit", 0.06, &TarvolinPalette::success},
    {"full", 1.0, &TarvolinPalette::success},
};

class CheckBar : public testing::TestWithParam<BarCase> {};

TEST_P(CheckBar, IsLitOnlyAboveFivePercent)
{
    const QList<MeterFill> fills = checkFills(GetParam().level);
    // The bar is one fill that ends at the level, and even silence gives one. The size is asserted
    // first because the next lines index into the list.
    ASSERT_EQ(fills.size(), 1);
    EXPECT_DOUBLE_EQ(fills[0].to, GetParam().level);
    EXPECT_EQ(fills[0].colour, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(VoiceSettings, CheckBar, testing::ValuesIn(kBars), CaseName());

class MicCheckPage : public SettingsPageFixture
{
protected:
    // Builds the whole voice page and hands out its check section, so the section runs next to the
    // pickers it has to keep in step with.
    MicCheckSection &open()
    {
        return *build<VoiceSettings>([this](QWidget *parent) { return new VoiceSettings(voice, parent); })
                    .micCheck();
    }
};

TEST_F(MicCheckPage, StartsAndStopsFromItsButtonWithTheLevelLive)
{
    const L10n &l10n = L10n::of();
    MicCheckSection &section = open();
    EXPECT_EQ(section.button()->text(), l10n.checkTheMicrophone());
    EXPECT_EQ(section.sentence()->text(), l10n.pressAndSaySomething());

    QTest::mouseClick(section.button(), Qt::LeftButton);
    // Starting is awaited because the microphone opens asynchronously; stopping is checked right
    // after the second click, so it has to take effect at once.
    ASSERT_TRUE(waitUntil([&] { return section.check().running(); }));
    EXPECT_EQ(section.button()->text(), l10n.stopTheCheck());
    EXPECT_EQ(section.sentence()->text(), l10n.speakThisIsHowOthersHearYou());
    // Plays a level as the microphone would report it. 0.424 becomes "42%", a whole number for
    // screen readers, and lies above the 0.05 limit, so the bar is lit.
    Q_EMIT room().localAudio->level(0.424);
    EXPECT_EQ(section.bar()->accessibleDescription(), "42%");
    EXPECT_EQ(section.bar()->fills().value(0).colour, &TarvolinPalette::success);

    QTest::mouseClick(section.button(), Qt::LeftButton);
    EXPECT_FALSE(section.check().running());
    EXPECT_EQ(section.button()->text(), l10n.checkTheMicrophone());
    EXPECT_EQ(section.bar()->accessibleDescription(), "0%");
    // Stopping must let go of the microphone track as well, not just reset the button and the bar.
    EXPECT_TRUE(room().localAudio.isNull());
}

struct IssueCase
{
    const char *name;
    QString failure;
    QString (L10n::*sentence)() const;   // none: the advice built from the consent answer
};

// The error's name picks the sentence: "NotFoundError" means missing and "NotReadableError" means
// busy. The blocked and the unknown error both take the advice built from the consent. The last
// row carries tags to show that the error text isn't read as markup.
const IssueCase kIssues[] = {
    {"missing", QStringLiteral("NotFoundError: no microphone was found"), &L10n::issueMicMissing},
    {"busy", QStringLiteral("NotReadableError: Could not start audio source"), &L10n::issueMicBusy},
    {"blocked", QStringLiteral("NotAllowedError: Permission denied"), nullptr},
    {"other", QStringLiteral("the <b>library</b> refused"), nullptr},
};

class CheckIssues : public MicCheckPage, public testing::WithParamInterface<IssueCase> {};

TEST_P(CheckIssues, SayWhatWentWrongAndShowTheErrorAsPlainText)
{
    const L10n &l10n = L10n::of();
    // The consent answer and the failure are set before the click, since the check meets them
    // while it starts.
    host.consentAnswer = QStringLiteral("Deny/Allow/Allow");
    room().microphoneFailure = GetParam().failure;
    MicCheckSection &section = open();

    QTest::mouseClick(section.button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return section.check().issue().has_value(); }));

    // A null member pointer can't be called, so it stands for the advice text, built from the same
    // consent answer the host gives.
    const QString sentence = GetParam().sentence ? (l10n.*GetParam().sentence)()
                                                 : windowsMicText(l10n, host.consentAnswer);
    EXPECT_EQ(section.sentence()->text(), sentence);
    EXPECT_EQ(section.errorText()->text(), GetParam().failure);
    EXPECT_EQ(section.errorText()->textFormat(), Qt::PlainText);
    // `isHidden` asks only whether the label itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(section.errorText()->isHidden());
    EXPECT_EQ(section.button()->text(), l10n.checkTheMicrophone());

    // With the failure lifted, a second press has to start cleanly: the old error must go and the
    // sentence must change to the one for a running check.
    room().microphoneFailure.reset();
    QTest::mouseClick(section.button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return section.check().running(); }));
    EXPECT_TRUE(section.errorText()->isHidden());
    EXPECT_EQ(section.sentence()->text(), l10n.speakThisIsHowOthersHearYou());
}

INSTANTIATE_TEST_SUITE_P(VoiceSettings, CheckIssues, testing::ValuesIn(kIssues), CaseName());

TEST_F(MicCheckPage, AnUnpluggedStoredMicrophoneGivesWayAndThePickerShowsTheSystemOne)
{
    room().deviceList = {{"usb", "USB mic", "audioinput"}, {"built-in", "Built-in", "audioinput"}};
    preferences.setMicrophone(QStringLiteral("usb"));
    room().microphoneFailure = QStringLiteral("NotFoundError: Requested device not found");
    // Only this device fails. The built-in one still opens, which gives the fallback something to
    // succeed with.
    room().failingDevice = QStringLiteral("usb");
    MicCheckSection &section = open();
    auto *settings = static_cast<VoiceSettings *>(page->content());
    // Building the page may list the devices already, so the count is taken now and only a later
    // listing raises it.
    const qsizetype listed = room().calls.count("devices");

    QTest::mouseClick(section.button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return section.check().running(); }));

    // The failing choice is removed from the preferences, not just skipped for this check, so the
    // picker and later calls follow the system's microphone too.
    EXPECT_EQ(preferences.microphone(), std::nullopt);
    EXPECT_GT(room().calls.count("devices"), listed) << "the devices are listed again";
    const QComboBox &picker = *settings->microphones()->field();
    // The list arrives later, hence the wait. Both devices are offered but none is selected: index
    // -1 makes the box show its placeholder, which reads as the system default.
    EXPECT_TRUE(waitUntil([&] { return picker.count() == 2 && picker.currentIndex() == -1; }))
        << picker.currentText().toStdString();
    EXPECT_EQ(picker.placeholderText(), L10n::of().systemDefault());
}

} // namespace

} // namespace tarvolin
