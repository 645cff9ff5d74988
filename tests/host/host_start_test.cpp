/*
 * Checks the small decisions made when the program starts: which instance name a path gives,
 * whether to start minimized, where the first window goes, whether its title bar is dark, and how
 * texts pass between UTF-16 and UTF-8. The functions are called directly, mostly over tables of
 * cases, and only the title bar needs a fake registry. The instance name builds on the normalized
 * path, so the two are tested together.
 */
#include "host/services/host_start.h"
#include "host/services/host_text.h"

#include "host/fake_registry.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin::host {
namespace {

// Backslashes become slashes and ASCII letters become small, so two spellings of one path give one
// instance name. Bytes outside ASCII must pass unchanged, or UTF-8 letters would break.
TEST(ImagePaths, OfOneFileInAnySpellingAreOne)
{
    const std::string one = normalizedImagePath("C:\\Users\\Ann\\AppData\\Local\\Programs\\Tarvolin\\Tarvolin.exe");
    EXPECT_EQ(one, "c:/users/ann/appdata/local/programs/tarvolin/tarvolin.exe");
    EXPECT_EQ(normalizedImagePath("c:/USERS/ann/AppData/Local/Programs/TARVOLIN/tarvolin.EXE"), one);
    EXPECT_NE(normalizedImagePath("D:\\Tarvolin\\Tarvolin.exe"), one);
    // Only A to Z change.
    EXPECT_EQ(normalizedImagePath("C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"), "c:/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B");
    EXPECT_EQ(singleInstanceName(one), "Local\\Tarvolin:" + one);
    EXPECT_EQ(singleInstanceName(""), "Local\\Tarvolin:");
}

TEST(ImagePaths, TooLongForAMutexNameAreNamedByTheirDigest)
{
    // With the file name this makes 316 characters.
    const std::string deep = "c:/" + std::string(300, 'a');
    const std::string name = singleInstanceName(normalizedImagePath(deep + "/tarvolin.exe"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind("Local\\Tarvolin:#", 0), 0u);
    // 15 for the prefix with its colon, 1 for the number sign and 16 for the digest.
    EXPECT_EQ(name.size(), 15u + 1u + 16u);
    EXPECT_NE(singleInstanceName(normalizedImagePath(deep + "/tarvolin2.exe")), name);
    // Normalizing comes before the digest; otherwise a change of case would give a second name.
    EXPECT_EQ(singleInstanceName(normalizedImagePath(deep + "/TARVOLIN.exe")), name);
}

struct ArgumentsCase
{
    const char *name;
    std::vector<std::string> arguments;
    bool expected;
};

// The first entry is the program's own name and is skipped, even when it spells the option. An
// empty list must not be read past its end.
const ArgumentsCase kArguments[] = {
    {"none", {"tarvolin.exe"}, false},
    {"empty", {}, false},
    {"alone", {"tarvolin.exe", "--minimized"}, true},
    {"anywhere", {"tarvolin.exe", "--verbose", "--minimized", "x"}, true},
    {"program_name_is_not_an_argument", {"--minimized"}, false},
    {"other_case", {"tarvolin.exe", "--Minimized"}, false},
    {"other_prefix", {"tarvolin.exe", "-minimized"}, false},
    {"with_value", {"tarvolin.exe", "--minimized=1"}, false},
};

class MinimizedStarts : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(MinimizedStarts, NeedTheExactOption)
{
    EXPECT_EQ(startsMinimized(GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Host, MinimizedStarts, testing::ValuesIn(kArguments), CaseName());

struct DpiCase
{
    const char *name;
    unsigned dpi;
    WindowPlace expected;
};

// Scales from 96 and drops the fraction: at 168 the offset 10 becomes 17.5 and then 17, and at 100
// the width 1280 becomes 1333.3 and then 1333.
const DpiCase kDpis[] = {
    {"dpi_96", 96, {10, 10, 1280, 720}},
    {"dpi_120", 120, {12, 12, 1600, 900}},
    {"dpi_144", 144, {15, 15, 1920, 1080}},
    {"dpi_168_truncates", 168, {17, 17, 2240, 1260}},
    {"dpi_100_truncates", 100, {10, 10, 1333, 750}},
    {"dpi_192", 192, {20, 20, 2560, 1440}},
};

class FirstWindows : public testing::TestWithParam<DpiCase> {};

TEST_P(FirstWindows, ScaleByTheMonitorsDpi)
{
    EXPECT_EQ(scaledForDpi(kFirstWindow, GetParam().dpi), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Host, FirstWindows, testing::ValuesIn(kDpis), CaseName());

// Three outcomes: 0 is dark, another number is light, and a missing or non-numeric value gives no
// answer, so the caller can tell "light" from "not known".
TEST(TitleBars, AreDarkWhenAppsUseTheDarkMode)
{
    const RegistryPlace light{RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                              "AppsUseLightTheme"};
    FakeRegistry registry;
    EXPECT_EQ(darkTitleBar(registry), std::nullopt);
    registry.put(light, std::uint32_t(0));
    EXPECT_EQ(darkTitleBar(registry), true);
    for (const std::uint32_t other : {1u, 2u, 0xFFFFFFFFu}) {
        registry.put(light, other);
        EXPECT_EQ(darkTitleBar(registry), false) << other;
    }
    // Replaces the number with text under the same name; "0" as a string must not count as dark.
    registry.put(light, std::string("0"));
    EXPECT_EQ(darkTitleBar(registry), std::nullopt);
}

struct Utf16Case
{
    const char *name;
    std::u16string utf16;
    std::string utf8;
};

// One unpaired surrogate voids the whole text, even with a good letter after it. The length limit
// is inclusive, and a longer text gives nothing instead of a shortened one.
const Utf16Case kUtf16[] = {
    {"ascii", u"--minimized", "--minimized"},
    {"cyrillic", u"\u0418\u0433\u0440\u044b", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
    {"pair", u"\U0001F3AE", "\xF0\x9F\x8E\xAE"},
    {"lone_high", std::u16string(1, char16_t(0xD83C)), ""},
    {"lone_low", std::u16string(1, char16_t(0xDF2E)) + u"a", ""},
    {"reversed_pair", std::u16string{char16_t(0xDFAE), char16_t(0xD83C)}, ""},
    {"longest", std::u16string(kMaxConvertedUnits, u'a'), std::string(kMaxConvertedUnits, 'a')},
    {"past_longest", std::u16string(kMaxConvertedUnits + 1, u'a'), ""},
};

class Utf16Texts : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Texts, ConvertOrGiveNothing)
{
    EXPECT_EQ(utf8FromUtf16(GetParam().utf16), GetParam().utf8);
    // A refused text has become empty and cannot be turned back into its source, so the way back
    // is checked only for the others.
    if (!GetParam().utf8.empty()) {
        EXPECT_EQ(utf16FromUtf8(GetParam().utf8), GetParam().utf16);
    }
}

INSTANTIATE_TEST_SUITE_P(Host, Utf16Texts, testing::ValuesIn(kUtf16), CaseName());

// Covers a byte that cannot start a character, overlong forms, an encoded surrogate, a value past
// U+10FFFF and sequences cut short. A valid letter before the bad byte is dropped with it.
TEST(Utf8Texts, InvalidOnesConvertToNothing)
{
    for (const std::string bad : {"\xff", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xC3",
                                  "\xE2\x82"})
        EXPECT_EQ(utf16FromUtf8(bad), u"") << bad;
}

} // namespace
} // namespace tarvolin::host
