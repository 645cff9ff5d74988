// The five palettes and the choice among them.
#include "design_system/palette.h"
#include "design_system/theme.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

// The palette is held as a function pointer, so the static tables only store addresses and no
// palette is built until a test calls it.
struct NamedPalette {
    const char *name;
    const TarvolinPalette &(*palette)();
};

const NamedPalette kPalettes[] = {
    {"dark", &TarvolinPalette::dark},
    {"light", &TarvolinPalette::light},
    {"coralLight", &TarvolinPalette::coralLight},
    {"coral", &TarvolinPalette::coral},
    {"indigo", &TarvolinPalette::indigo},
};

class EveryPalette : public testing::TestWithParam<NamedPalette> {};

TEST_P(EveryPalette, SetsEverySlot)
{
    const TarvolinPalette &palette = GetParam().palette();
    for (const auto &slot : TarvolinPalette::allSlots()) {
        // Each slot pairs a name with a pointer to a QColor member, so one list can read the same
        // slot from whichever palette is under test.
        const QColor &colour = palette.*slot.colour;
        // A slot left unset holds an invalid QColor, which still reports full alpha. Validity
        // catches that case, and the alpha check below catches a colour that was set but cannot be
        // seen.
        EXPECT_TRUE(colour.isValid()) << slot.name;
        EXPECT_GT(colour.alpha(), 0) << slot.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, EveryPalette, testing::ValuesIn(kPalettes), CaseName());

TEST(Palettes, SlotsAreNamedInOrder)
{
    const auto &slots = TarvolinPalette::allSlots();
    EXPECT_STREQ(slots.front().name, "background");
    // Indexes count from 0. These names pin the edges of the ranges that TintOnlyTheirOwnSlots
    // uses: 19 is the last slot before its shared range and 37 the last one compared for indigo.
    // Moving or inserting a slot means changing both tests.
    EXPECT_STREQ(slots[19].name, "focus");
    EXPECT_STREQ(slots[37].name, "white");
    EXPECT_STREQ(slots.back().name, "scrim");
    // Compares each pair once. What must differ is the member pointer, not the colour: two slots
    // may hold equal colours, but a member listed twice would be checked twice, probably in place
    // of a forgotten one.
    for (size_t i = 0; i < slots.size(); ++i) {
        for (size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_NE(slots[i].colour, slots[j].colour) << slots[i].name << " " << slots[j].name;
    }
}

TEST(Palettes, KeepTheirValuesInTheirSlots)
{
    // rgba() is laid out as 0xAARRGGBB. The light scrim 0x73181B20 is thus the light text colour
    // 181B20 at alpha 0x73, 115 of 255 or about 45%.
    EXPECT_EQ(TarvolinPalette::dark().background.rgba(), 0xFF0A0C10u);
    EXPECT_EQ(TarvolinPalette::dark().accent.rgba(), 0xFFA486FDu);
    EXPECT_EQ(TarvolinPalette::light().text.rgba(), 0xFF181B20u);
    EXPECT_EQ(TarvolinPalette::light().scrim.rgba(), 0x73181B20u);
    EXPECT_EQ(TarvolinPalette::coralLight().accent.rgba(), 0xFFBC3654u);
    EXPECT_EQ(TarvolinPalette::coral().focus.rgba(), 0xFFFFABB2u);
    EXPECT_EQ(TarvolinPalette::indigo().shadow1.rgba(), 0x59070B19u);
    EXPECT_EQ(TarvolinPalette::indigo().outline.rgba(), 0xFF5C6375u);
}

// Status hues (slots 21 to 38) are shared within a brightness; coral palettes keep the
// untinted neutrals, shadows and scrim of their brightness's default.
TEST(Palettes, TintOnlyTheirOwnSlots)
{
    const auto &slots = TarvolinPalette::allSlots();
    // Both ends are included, and the indexes are not checked against the size of the list.
    const auto same = [&](const TarvolinPalette &a, const TarvolinPalette &b, size_t from, size_t to) {
        for (size_t i = from; i <= to; ++i)
            EXPECT_EQ(a.*slots[i].colour, b.*slots[i].colour) << slots[i].name;
    };
    same(TarvolinPalette::dark(), TarvolinPalette::coral(), 20, 44);
    // Stops at 37, unlike the coral comparisons that go on to 44, so indigo may have its own
    // values from slot 38 on.
    same(TarvolinPalette::dark(), TarvolinPalette::indigo(), 20, 37);
    same(TarvolinPalette::light(), TarvolinPalette::coralLight(), 20, 44);
    // The ranges above would also match if a tinted palette were a plain copy of its default;
    // these two checks rule that out.
    EXPECT_FALSE(TarvolinPalette::dark() == TarvolinPalette::indigo());
    EXPECT_FALSE(TarvolinPalette::light() == TarvolinPalette::coralLight());
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Alpha is ignored, which makes the
    // result meaningful only for opaque colours.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant. White on
    // black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

class DarkPalette : public testing::TestWithParam<NamedPalette> {};

// Disabled text stays readable on every fill it is drawn on: the page, cards, dialogs and the
// fill of outlined buttons.
TEST_P(DarkPalette, DisabledTextKeepsThreeToOne)
{
    const TarvolinPalette &palette = GetParam().palette();
    for (const auto fill : {&TarvolinPalette::background, &TarvolinPalette::surface,
                             &TarvolinPalette::surfaceRaised, &TarvolinPalette::control})
        EXPECT_GE(contrast(palette.textDisabled, palette.*fill), 3.0) << (palette.*fill).name().toStdString();
    // Still quieter than muted text.
    EXPECT_LT(contrast(palette.textDisabled, palette.background), contrast(palette.textMuted, palette.background));
}

const NamedPalette kDarkPalettes[] = {
    {"dark", &TarvolinPalette::dark},
    {"coral", &TarvolinPalette::coral},
    {"indigo", &TarvolinPalette::indigo},
};

INSTANTIATE_TEST_SUITE_P(Palettes, DarkPalette, testing::ValuesIn(kDarkPalettes), CaseName());

struct ChoiceCase {
    const char *name;
    Brightness brightness;
    const char16_t *tint;
    const TarvolinPalette &(*expected)();
};

// A tint counts only with the brightness it belongs to; otherwise the default of that brightness
// is used. Names are case-sensitive, so "Coral" is an unknown tint and yields dark.
const ChoiceCase kChoices[] = {
    {"light_default", Brightness::Light, u"", &TarvolinPalette::light},
    {"light_coral_light", Brightness::Light, u"coralLight", &TarvolinPalette::coralLight},
    {"light_with_dark_tint", Brightness::Light, u"coral", &TarvolinPalette::light},
    {"light_with_indigo", Brightness::Light, u"indigo", &TarvolinPalette::light},
    {"dark_default", Brightness::Dark, u"", &TarvolinPalette::dark},
    {"dark_coral", Brightness::Dark, u"coral", &TarvolinPalette::coral},
    {"dark_indigo", Brightness::Dark, u"indigo", &TarvolinPalette::indigo},
    {"dark_with_light_tint", Brightness::Dark, u"coralLight", &TarvolinPalette::dark},
    {"unknown_tint", Brightness::Dark, u"Coral", &TarvolinPalette::dark},
};

class PaletteChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PaletteChoice, FollowsBrightnessAndTint)
{
    const ChoiceCase &choice = GetParam();
    // Compares addresses, not colours: the choice must return the very object the accessor
    // returns, and an equal copy would fail.
    EXPECT_EQ(&TarvolinTheme::palette(choice.brightness, choice.tint), &choice.expected());
}

INSTANTIATE_TEST_SUITE_P(Theme, PaletteChoice, testing::ValuesIn(kChoices), CaseName());

TEST(Mixing, BlendsEveryChannelLinearly)
{
    const QColor from = QColor::fromRgba(0xFF000000);
    const QColor to = QColor::fromRgba(0x80FF6420);
    EXPECT_EQ(mix(from, to, 0.0).rgba(), from.rgba());
    EXPECT_EQ(mix(from, to, 1.0).rgba(), to.rgba());
    // Halfway, red is 255 / 2 = 127.5, green 100 / 2 = 50 and alpha (255 + 128) / 2 = 191.5. The
    // tolerance of 1 leaves the rounding open.
    const QColor half = mix(from, to, 0.5);
    EXPECT_NEAR(half.red(), 128, 1);
    EXPECT_NEAR(half.green(), 50, 1);
    EXPECT_NEAR(half.alpha(), 192, 1);
    // The factor scales the alpha already there: 128 * 0.5 = 64. Replacing it would give 128.
    EXPECT_NEAR(withAlpha(to, 0.5).alpha(), 64, 1);
}

}  // namespace

} // namespace tarvolin
