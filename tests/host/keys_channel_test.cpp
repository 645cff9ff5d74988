/*
 * Follows key bindings from the app's hook to the host's channel, and key events on their way
 * back. A watch sent by the hook crosses the messengers and ends as a list of key codes in the
 * recorded keyboard watch; keys handed to the channel return as signals of the hook. The
 * parameterized cases leave the messengers out and parse a single binding element directly.
 */
#include "host/channels/keys_channel.h"
#include "state/keys/voice_keys_hook.h"

#include "host/recorded_watch.h"
#include "support/async.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvolin::host {
namespace {

Hotkey bound(std::int64_t usage, bool ctrl = false, bool shift = false)
{
    return {usage, 0, ctrl, shift, false, false, keyRow(usage) ? keyRow(usage)->label : "?"};
}

// The app's hook and the host's channel, each on its own side of two real messengers.
class KeysChannelTest : public testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the messengers and the keyboard
    // exist before the channel and the hook take them, and outlive both.
    Messenger toHost;
    Messenger toApp;
    RecordedWatch keyboard;
    KeysChannel channel{toHost, toApp, keyboard};
    VoiceKeysHook hook{toHost, toApp};
};

TEST_F(KeysChannelTest, WatchesTheSentKeysAndReportsThemBack)
{
    const QMap<VoiceKey, Hotkey> bindings{{VoiceKey::Talk, bound(0x70019)},           // V
                                          {VoiceKey::Mute, bound(0x70010, true)},      // Ctrl + M
                                          {VoiceKey::Deafen, bound(0x70041)},          // F8
                                          {VoiceKey::Mode, bound(0x70010, false, true)}};   // types
    runTask(hook.watch(bindings));
    // Key code 77 appears once although both Mute and Mode are bound to the M key: Shift + M types
    // a letter, so Mode adds nothing to the watch.
    EXPECT_EQ(keyboard.watched, (std::vector<int>{86, 77, 119}));

    QSignalSpy keys(&hook, &VoiceKeysHook::key);
    // Shift is not part of the Talk binding, and holding it does not stop V from counting as Talk.
    channel.onKey({.vk = 86, .down = true, .shift = true});
    channel.onKey({.vk = 77, .down = true, .ctrl = true});
    // The release carries no modifiers and is still matched to Talk by its key code.
    channel.onKey({.vk = 86});
    // The signals arrive through the messengers, not within onKey, so the test waits for all three
    // before it reads them.
    ASSERT_TRUE(waitUntil([&] { return keys.count() == 3; }));
    EXPECT_EQ(keys.at(0), (QList<QVariant>{true, QVariant::fromValue(VoiceKey::Talk)}));
    EXPECT_EQ(keys.at(1), (QList<QVariant>{true, QVariant::fromValue(VoiceKey::Mute)}));
    EXPECT_EQ(keys.at(2), (QList<QVariant>{false, QVariant::fromValue(VoiceKey::Talk)}));

    // A new watch replaces the one before, so an empty map stops the watching.
    runTask(hook.watch({}));
    EXPECT_TRUE(keyboard.watched.empty());
}

TEST_F(KeysChannelTest, AnswersOnlyWatch)
{
    EXPECT_EQ(channel.answer("watch", {}).kind, MethodAnswer::Kind::Success);
    EXPECT_EQ(channel.answer("Watch", {}).kind, MethodAnswer::Kind::NotImplemented);
}

TEST(VoiceKeysHook, AWatchWithoutTheHostEndsQuietly)
{
    // No channel is built on these messengers, so nothing answers the call; the task still has to
    // finish without an exception.
    Messenger toHost;
    Messenger toApp;
    VoiceKeysHook hook(toHost, toApp);
    EXPECT_NO_THROW(runTask(hook.watch({{VoiceKey::Talk, bound(0x70019)}})));
}

struct BindingCase
{
    const char *name;
    ChannelValue element;
    bool kept;
};

ChannelValue::Map entry(ChannelValue id, ChannelValue vk)
{
    return {{"id", std::move(id)}, {"vk", std::move(vk)}, {"hold", true}};
}

// A binding needs a non-empty text id and a non-zero integer key code that fits 32 bits; 1 << 33
// is 8589934592 and is dropped, as is the text "86".
const BindingCase kBindings[] = {
    {"valid", entry("talk", 86), true},
    {"empty_id", entry("", 86), false},
    {"id_not_text", entry(7, 86), false},
    {"no_vk", ChannelValue::Map{{"id", "talk"}}, false},
    {"vk_zero", entry("talk", 0), false},
    {"vk_not_integer", entry("talk", "86"), false},
    {"vk_beyond_32_bits", entry("talk", qint64(1) << 33), false},
    {"not_a_map", ChannelValue("talk"), false},
};

class KeysChannelBindings : public testing::TestWithParam<BindingCase> {};

TEST_P(KeysChannelBindings, KeepOnlyTextIdsWithAKeyCode)
{
    const std::vector<KeyBinding> bindings =
        KeysChannel::bindingsOf(ChannelValue::List{GetParam().element});
    // Stops a failing case here, before bindings[0] is read from an empty vector.
    ASSERT_EQ(bindings.size(), GetParam().kept ? 1u : 0u);
    if (GetParam().kept) {
        EXPECT_EQ(bindings[0].id, "talk");
        EXPECT_EQ(bindings[0].vk, 86);
        EXPECT_TRUE(bindings[0].hold);
        EXPECT_FALSE(bindings[0].ctrl);
    }
}

INSTANTIATE_TEST_SUITE_P(KeysChannel, KeysChannelBindings, testing::ValuesIn(kBindings), CaseName());

TEST(KeysChannel, AWatchWithoutAListWatchesNothing)
{
    EXPECT_TRUE(KeysChannel::bindingsOf(ChannelValue()).empty());
    EXPECT_TRUE(KeysChannel::bindingsOf(ChannelValue::Map{}).empty());
}

} // namespace
} // namespace tarvolin::host
