/*
 * Tests launching at sign-in against a fake registry. LaunchAtSignIn writes its command through
 * RegistryAutostart into the Run value, while the StartupApproved record can switch the same entry
 * off without removing it. The state is read back from both places, so the tests either place raw
 * values and read the state, or call set and look at what was stored. The first-run rule adds a
 * third place, a marker that lets it act once.
 */
#include "host/services/launch_at_sign_in.h"

#include "host/fake_registry.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarvolin::host {
namespace {

constexpr RegistryPlace kRun{RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             "Tarvolin"};
constexpr RegistryPlace kApproved{
    RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
    "Tarvolin"};
constexpr RegistryPlace kFirstRun{RegistryRoot::CurrentUser, "Software\\Tarvolin", "Startup"};
const std::string kInstalled = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Tarvolin\\tarvolin.exe";

class LaunchTest : public testing::Test
{
protected:
    // Gives nothing when the value is missing. A value of another type makes std::get throw, which
    // fails the test instead of passing for an absent value.
    std::optional<std::string> runValue() const
    {
        const FakeRegistry::Value *value = registry.find(kRun);
        return value ? std::optional(std::get<std::string>(*value)) : std::nullopt;
    }

    // The launch object works through autostart, and autostart through the registry, so this order
    // of declaration has to stay.
    FakeRegistry registry;
    RegistryAutostart autostart{registry};
    LaunchAtSignIn launch{autostart, kInstalled};
};

struct StateCase
{
    const char *name;
    std::optional<FakeRegistry::Value> run;
    std::optional<FakeRegistry::Value> approved;
    LaunchState expected;
};

// Built from kInstalled during static initialization, which runs top to bottom within a source
// file: it must stay below kInstalled and above the tables that use it.
const std::string kQuoted = "\"" + kInstalled + "\"";
// An odd first byte in the approval record (1 or 3) disables the entry and an even one (2) leaves
// it on. An empty record, one of 13 bytes or one of another type is ignored. The minimized option
// is read from the command even when the entry is disabled; without a usable command it falls back
// to true.
const StateCase kStates[] = {
    {"no_value", std::nullopt, std::nullopt, {.on = false, .minimized = true}},
    {"empty_value", std::string(), std::nullopt, {.on = false, .minimized = true}},
    {"value_of_another_type", std::uint32_t(1), std::nullopt, {.on = false, .minimized = true}},
    {"minimized", kQuoted + " --minimized", std::nullopt, {.on = true, .minimized = true}},
    {"option_anywhere", "--minimized " + kQuoted, std::nullopt, {.on = true, .minimized = true}},
    {"not_minimized", kQuoted, std::nullopt, {.on = true, .minimized = false}},
    {"disabled", kQuoted, FakeRegistry::Binary{std::string("\x03\0\0\0", 4)}, {.on = false, .minimized = false}},
    {"disabled_minimized", kQuoted + " --minimized", FakeRegistry::Binary{std::string(1, '\x01')},
     {.on = false, .minimized = true}},
    {"enabled_record", kQuoted, FakeRegistry::Binary{std::string(12, '\x02')}, {.on = true, .minimized = false}},
    {"empty_record", kQuoted, FakeRegistry::Binary{}, {.on = true, .minimized = false}},
    {"record_past_12_bytes", kQuoted, FakeRegistry::Binary{std::string(13, '\x01')}, {.on = true, .minimized = false}},
    {"record_of_another_type", kQuoted, std::uint32_t(1), {.on = true, .minimized = false}},
};

class LaunchStates : public LaunchTest, public testing::WithParamInterface<StateCase> {};

TEST_P(LaunchStates, AreReadFromTheRegistry)
{
    if (GetParam().run)
        registry.put(kRun, *GetParam().run);
    if (GetParam().approved)
        registry.put(kApproved, *GetParam().approved);
    EXPECT_EQ(launch.state(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchStates, testing::ValuesIn(kStates), CaseName());

TEST_F(LaunchTest, OnWritesTheQuotedPathAndClearsTheUsersDisable)
{
    // Stands for a user who disabled the entry earlier: turning it on has to drop this record, or
    // the state would still read as off.
    registry.put(kApproved, FakeRegistry::Binary{std::string(12, '\x03')});
    EXPECT_EQ(launch.set(true, false), (LaunchState{.on = true, .minimized = false}));
    EXPECT_EQ(runValue(), kQuoted);
    EXPECT_EQ(registry.find(kApproved), nullptr);
    EXPECT_EQ(launch.set(true, true), (LaunchState{.on = true, .minimized = true}));
    EXPECT_EQ(runValue(), kQuoted + " --minimized");
}

TEST_F(LaunchTest, OffRemovesTheValueAndKeepsTheUsersRecord)
{
    launch.set(true, true);
    registry.put(kApproved, FakeRegistry::Binary{std::string(12, '\x02')});
    // The call passes false for minimized, yet the answer says true: with the Run value gone, the
    // default is reported.
    EXPECT_EQ(launch.set(false, false), (LaunchState{.on = false, .minimized = true}));
    EXPECT_EQ(runValue(), std::nullopt);
    EXPECT_NE(registry.find(kApproved), nullptr);
}

TEST_F(LaunchTest, ALongInstallPathStillReadsBackAsOn)
{
    // Past the 1040 bytes a fixed read would take: the command is neither cut nor read as off.
    const std::string deep = "D:\\" + std::string(700, 'g') + "\\tarvolin.exe";
    // The path has 716 characters; with two quotes and " --minimized" the command has 730, which
    // is 1460 bytes in UTF-16.
    LaunchAtSignIn far(autostart, deep);
    EXPECT_EQ(far.set(true, true), (LaunchState{.on = true, .minimized = true}));
    EXPECT_EQ(runValue(), "\"" + deep + "\" --minimized");
}

// The marker and run fields are what the registry holds before the rule is applied, and the
// expected fields what it holds afterwards; an empty optional means no value.
struct FirstRunCase
{
    const char *name;
    std::string path;
    std::optional<FakeRegistry::Value> marker;
    std::optional<std::string> run;
    std::optional<std::string> expectedRun;
    std::optional<std::uint32_t> expectedMarker;
};

// A marker of the right type blocks the rule whatever its number, so 0 stays 0, while a text
// marker is replaced by 1. An existing Run value is kept, but the marker is still written. Outside
// the per-user folder neither place is touched, and the folder is compared without regard to
// letter case.
const FirstRunCase kFirstRuns[] = {
    {"fresh_per_user_install", kInstalled, std::nullopt, std::nullopt, kQuoted + " --minimized", 1},
    {"any_letter_case", "C:\\USERS\\ANN\\APPDATA\\LOCAL\\PROGRAMS\\TARVOLIN\\TARVOLIN.EXE", std::nullopt,
     std::nullopt, "\"C:\\USERS\\ANN\\APPDATA\\LOCAL\\PROGRAMS\\TARVOLIN\\TARVOLIN.EXE\" --minimized", 1},
    {"rule_already_done", kInstalled, std::uint32_t(0), std::nullopt, std::nullopt, 0},
    {"marker_of_another_type_reruns", kInstalled, std::string("1"), std::nullopt, kQuoted + " --minimized", 1},
    {"existing_value_kept", kInstalled, std::nullopt, kQuoted, kQuoted, 1},
    {"other_folder", "C:\\Games\\Tarvolin\\tarvolin.exe", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};

class FirstRuns : public LaunchTest, public testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRuns, SwitchLaunchOnOncePerUserInstall)
{
    const FirstRunCase &row = GetParam();
    if (row.marker)
        registry.put(kFirstRun, *row.marker);
    if (row.run)
        registry.put(kRun, *row.run);
    LaunchAtSignIn installed(autostart, row.path);
    applyFirstRunAutostart(registry, installed, autostart, row.path);
    EXPECT_EQ(runValue(), row.expectedRun);
    EXPECT_EQ(registry.readDword(kFirstRun), row.expectedMarker);
}

INSTANTIATE_TEST_SUITE_P(Launch, FirstRuns, testing::ValuesIn(kFirstRuns), CaseName());

TEST_F(LaunchTest, TheRuleNeverComesBackAfterTheUserSwitchesOff)
{
    applyFirstRunAutostart(registry, launch, autostart, kInstalled);
    EXPECT_EQ(launch.state(), (LaunchState{.on = true, .minimized = true}));
    // Removes the Run value but leaves the marker of the first call, which is what makes the
    // second call do nothing.
    launch.set(false, true);
    applyFirstRunAutostart(registry, launch, autostart, kInstalled);
    EXPECT_EQ(launch.state(), (LaunchState{.on = false, .minimized = true}));
}

} // namespace
} // namespace tarvolin::host
