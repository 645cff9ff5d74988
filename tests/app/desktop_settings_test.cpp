// Reading the desktop's settings portal: each known setting of the right type changes one value,
// anything else changes nothing.
#include "app/desktop_settings.h"

#include "support/named_cases.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using Values = DesktopSettings::Values;

// Runs DesktopSettings::take() over a table of portal settings, each given as group, key and
// value. Every row starts from its own Values, which take() edits in place, and the whole result
// is compared, so a stray change to another field fails too. These two strings stand above the
// table because its rows copy them during static initialization, which follows the order of
// definition.
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

struct SettingCase
{
    const char *name;
    QString group;
    QString key;
    QVariant value;
    Values expected;
    // The defaults unless a row sets it; prefers_light starts from Dark, since from the defaults
    // its change would not show.
    Values before = {};
};

// A scale of 1.5 wrapped in a QDBusVariant counts like a bare one, while 0.0 and the text "2"
// leave the default.
const SettingCase kSettings[] = {
    {"text_scale", kInterface, "text-scaling-factor", 1.25, {.textScale = 1.25}},
    {"text_scale_wrapped", kInterface, "text-scaling-factor",
     QVariant::fromValue(QDBusVariant(1.5)), {.textScale = 1.5}},
    {"text_scale_zero", kInterface, "text-scaling-factor", 0.0, {}},
    {"text_scale_as_text", kInterface, "text-scaling-factor", "2", {}},
    {"animations_off", kInterface, "enable-animations", false, {.reducesMotion = true}},
    {"animations_on", kInterface, "enable-animations", true, {}},
    {"prefers_dark", kAppearance, "color-scheme", 1u, {.brightness = Brightness::Dark}},
    {"prefers_light", kAppearance, "color-scheme", 2u, {}, {.brightness = Brightness::Dark}},
    {"no_preference", kAppearance, "color-scheme", 0u, {.brightness = Brightness::Dark},
     {.brightness = Brightness::Dark}},
    {"other_group", kAppearance, "text-scaling-factor", 1.25, {}},
};

class DesktopSetting : public testing::TestWithParam<SettingCase>
{
};

TEST_P(DesktopSetting, ChangesOnlyWhatItNames)
{
    Values values = GetParam().before;
    DesktopSettings::take(values, GetParam().group, GetParam().key, GetParam().value);
    EXPECT_TRUE(values == GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(App, DesktopSetting, testing::ValuesIn(kSettings), CaseName());

} // namespace

} // namespace tarvolin
