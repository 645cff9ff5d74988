/*
 * Checks how a microphone level is drawn against the sensitivity threshold, and how edits to that
 * threshold wait for a save. The table cases call meterFills directly. The fixture cases build a
 * SensitivitySection inside a page with pending edits and drive it through its choose methods and
 * its slider. Labels follow an edit at once, while the stored preferences change after save().
 */
#include "ui/voice_settings/voice_settings_fixture.h"

#include "ui/settings/setting_row.h"
#include "ui/voice_settings/sensitivity_meter.h"
#include "ui/voice_settings/sensitivity_section.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QSlider>

namespace tarvolin {

namespace {

struct FillCase
{
    const char *name;
    std::optional<VoiceLevel> level;
    double threshold;
    bool automatic;
    QList<MeterFill> fills;
};

// Expected positions put -100 dB at 0 and 0 dB at 1: -30 dB gives (-30 + 100) / 100 = 0.7, and the
// -50 dB threshold gives 0.5. Levels outside that range stop at its ends. In automatic mode the
// threshold splits nothing: one fill takes its colour from the level's open flag, even at -10 dB.
const FillCase kFills[] = {
    {"no_level", std::nullopt, -50, false, {}},
    {"manual_above_the_mark", VoiceLevel{-30, true}, -50, false,
     {{0.0, 0.5, &TarvolinPalette::warning}, {0.5, 0.7, &TarvolinPalette::success}}},
    {"manual_below_the_mark", VoiceLevel{-70, false}, -50, false, {{0.0, 0.3, &TarvolinPalette::warning}}},
    {"too_quiet_is_empty", VoiceLevel{-120, false}, -50, false, {{0.0, 0.0, &TarvolinPalette::warning}}},
    {"too_loud_reaches_the_end", VoiceLevel{3, true}, -50, false,
     {{0.0, 0.5, &TarvolinPalette::warning}, {0.5, 1.0, &TarvolinPalette::success}}},
    {"automatic_open", VoiceLevel{-30, true}, -50, true, {{0.0, 0.7, &TarvolinPalette::success}}},
    {"automatic_closed_is_muted", VoiceLevel{-10, false}, -50, true, {{0.0, 0.9, &TarvolinPalette::textMuted}}},
};

class MeterFills : public testing::TestWithParam<FillCase> {};

TEST_P(MeterFills, ShowTheLevelAgainstTheGate)
{
    const FillCase &row = GetParam();
    const QList<MeterFill> fills = meterFills(row.level, row.threshold, row.automatic);
    // A different count has to end the test here, since the loop indexes both lists by the length
    // of the first.
    ASSERT_EQ(fills.size(), row.fills.size());
    for (qsizetype i = 0; i < fills.size(); ++i) {
        EXPECT_NEAR(fills[i].from, row.fills[i].from, 1e-9) << i;
        EXPECT_NEAR(fills[i].to, row.fills[i].to, 1e-9) << i;
        EXPECT_EQ(fills[i].colour, row.fills[i].colour) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(VoiceSettings, MeterFills, testing::ValuesIn(kFills), CaseName());

class Sensitivity : public SettingsPageFixture
{
protected:
    SensitivitySection &open()
    {
        return build<SensitivitySection>(
            [this](QWidget *parent) { return new SensitivitySection(preferences, nullptr, parent); });
    }
};

TEST_F(Sensitivity, WithoutALevelTheMeterIsEmptyAndSaysWhenItShows)
{
    SensitivitySection &shown = open();
    EXPECT_TRUE(shown.meter()->fills().isEmpty());
    EXPECT_EQ(shown.line()->text(), "The level shows during a microphone check or in a voice channel.");
    EXPECT_TRUE(shown.meter()->accessibleDescription().isEmpty());
    EXPECT_FALSE(shown.slider()->isVisibleTo(&window));
    EXPECT_EQ(shown.automaticRow()->subtitle(),
              "The mic opens only while you speak: clicks and noise between phrases do not go out.");
}

TEST_F(Sensitivity, ManualModeShowsTheSliderAndThresholdBeforeSaving)
{
    SensitivitySection &shown = open();
    shown.showLevel(VoiceLevel{-30.4, true});
    EXPECT_TRUE(shown.line()->text().isEmpty());   // automatic: no threshold to tell

    shown.chooseAutomatic(false);
    EXPECT_TRUE(shown.slider()->isVisibleTo(&window));
    EXPECT_EQ(shown.line()->text(), "Threshold: -50 dB");
    EXPECT_EQ(shown.sliderLabel()->text(), "Threshold: -50 dB");
    // The description rounds to whole decibels, so -30.4 reads as -30.
    EXPECT_EQ(shown.meter()->accessibleDescription(), "-30 dB");
    EXPECT_TRUE(preferences.sensitivityAuto());

    shown.slider()->setValue(-42);
    EXPECT_EQ(shown.line()->text(), "Threshold: -42 dB");
    save();
    EXPECT_FALSE(preferences.sensitivityAuto());
    EXPECT_DOUBLE_EQ(preferences.sensitivity(), -42.0);
}

TEST_F(Sensitivity, TheSameThresholdAgainIsNoEdit)
{
    SensitivitySection &shown = open();
    shown.chooseAutomatic(false);
    // The stored threshold is -50, so -40 makes a pending edit and -50 takes it away again. The
    // mode edit is still pending, which is why the check asks for the threshold's key and not for
    // a clean page.
    shown.chooseThreshold(-40);
    shown.chooseThreshold(-50);
    EXPECT_FALSE(drafts().isPending(SensitivitySection::kThresholdKey));
}

} // namespace

} // namespace tarvolin
