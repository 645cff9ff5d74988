/*
 * Plays key events into a GlobalKeys and checks which downs and ups it passes on. Bindings go in
 * through apply, events through onKey, and the callback appends its method and id to a list, so
 * the comparison covers order as well as content. RecordedWatch takes the place of the system's
 * key watching and keeps the key codes it was asked for.
 */
#include "host/services/global_keys.h"

#include "host/recorded_watch.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvolin::host {
namespace {

constexpr int kF9 = 120;
constexpr int kV = 86;

// A hold binding is told both its down and its up; a toggle is told its down alone.
KeyBinding talk(int vk = kV)
{
    return {.id = "talk", .vk = vk, .hold = true};
}

KeyBinding toggle(std::string id, int vk, bool ctrl = false, bool shift = false)
{
    return {.id = std::move(id), .vk = vk, .ctrl = ctrl, .shift = shift};
}

KeyEvent down(int vk, bool ctrl = false, bool shift = false)
{
    return {.vk = vk, .down = true, .ctrl = ctrl, .shift = shift};
}

// Carries no modifiers, so the cases also show that a hold ends whatever ctrl and shift are at
// release.
KeyEvent up(int vk)
{
    return {.vk = vk};
}

// Takes the event by value, so it can wrap either a down or an up made by the helpers above.
KeyEvent inFront(KeyEvent event)
{
    event.ownWindowInFront = true;
    return event;
}

struct HookCase
{
    const char *name;
    std::vector<KeyBinding> bindings;
    std::vector<KeyEvent> events;
    // In the order told; an empty list means that the callback must not run at all.
    std::vector<std::string> told;   // "down talk", "up talk", ...
};

// A toggle needs ctrl and shift to equal its own, while a hold looks at the key alone. A down in
// the own window is not told but still marks the key as held: its up elsewhere gives "up talk"
// with no "down talk" before it, whereas an up with no down at all gives nothing.
const HookCase kHooks[] = {
    {"repeats_tell_one_down_and_one_up", {talk()}, {down(kV), down(kV), down(kV), up(kV)},
     {"down talk", "up talk"}},
    {"plain_toggle_ignores_ctrl", {toggle("mute", kF9)}, {down(kF9, true), up(kF9)}, {}},
    {"plain_toggle_fires_alone", {toggle("mute", kF9)}, {down(kF9), up(kF9)}, {"down mute"}},
    {"ctrl_toggle_needs_ctrl", {toggle("mute", kF9, true)}, {down(kF9), up(kF9)}, {}},
    {"ctrl_toggle_not_with_shift", {toggle("mute", kF9, true)}, {down(kF9, true, true), up(kF9)}, {}},
    {"ctrl_toggle_with_ctrl", {toggle("mute", kF9, true)}, {down(kF9, true)}, {"down mute"}},
    {"hold_ignores_modifiers", {talk()}, {down(kV, true, true), up(kV)}, {"down talk", "up talk"}},
    {"two_on_one_key", {talk(kF9), toggle("mute", kF9)}, {down(kF9), up(kF9)},
     {"down talk", "down mute", "up talk"}},
    {"two_on_one_key_one_matches", {talk(kF9), toggle("mute", kF9, true)}, {down(kF9, false, true)},
     {"down talk"}},
    {"own_window_down_and_up", {talk()}, {inFront(down(kV)), inFront(up(kV))}, {}},
    {"down_elsewhere_up_in_own_window", {talk()}, {down(kV), inFront(up(kV))},
     {"down talk", "up talk"}},
    // The window took the down; the up went to the program in front since.
    {"down_in_own_window_up_elsewhere", {talk()}, {inFront(down(kV)), inFront(down(kV)), up(kV)},
     {"up talk"}},
    {"toggle_down_in_own_window_then_elsewhere", {toggle("mute", kF9)},
     {inFront(down(kF9)), up(kF9), down(kF9)}, {"down mute"}},
    {"up_without_down", {talk()}, {up(kV)}, {}},
    {"other_key", {talk()}, {down(kF9), up(kF9)}, {}},
};

class GlobalKeysHook : public testing::TestWithParam<HookCase> {};

TEST_P(GlobalKeysHook, TellsTheAcceptedDownsAndUps)
{
    RecordedWatch watch;
    std::vector<std::string> told;
    // The callback writes to the local list by reference, so the list is declared before the keys.
    GlobalKeys keys(watch, [&](const char *method, const std::string &id) {
        told.push_back(std::string(method) + " " + id);
    });
    keys.apply(GetParam().bindings);
    for (const KeyEvent &event : GetParam().events)
        keys.onKey(event);
    EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(GlobalKeys, GlobalKeysHook, testing::ValuesIn(kHooks), CaseName());

// A second apply replaces the whole set of bindings, even when a binding is in both sets.
TEST(GlobalKeys, AWatchReleasesHeldKeysAndWatchesOnlyTheNewOnes)
{
    RecordedWatch watch;
    std::vector<std::string> told;
    GlobalKeys keys(watch, [&](const char *method, const std::string &id) {
        told.push_back(std::string(method) + " " + id);
    });
    keys.apply({talk(), toggle("mute", kF9), toggle("deafen", kF9, true)});
    // Three bindings give two watched keys, since both toggles sit on F9.
    EXPECT_EQ(watch.watched, (std::vector<int>{kV, kF9}));
    keys.onKey(down(kV));
    keys.onKey(down(kF9));
    // The same talk binding comes again, yet its hold is ended with "up talk". The dropped toggle
    // was down too but gets no up.
    keys.apply({talk()});
    EXPECT_EQ(told, (std::vector<std::string>{"down talk", "down mute", "up talk"}));
    // Still held: its repeat counts as a new down.
    keys.onKey(down(kV));
    EXPECT_EQ(told.back(), "down talk");
    // An empty set still has to release the held talk, or its receiver would stay on.
    keys.apply({});
    EXPECT_EQ(told.back(), "up talk");
    EXPECT_TRUE(watch.watched.empty());
}

} // namespace
} // namespace tarvolin::host
