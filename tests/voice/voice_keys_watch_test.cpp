/*
 * Follows the lists of bound keys that the engine sends to the host once watchKeys has a hook. The
 * fixture plays the host on a real channel and notes only the length of each list, so the tests
 * read the order of sizes.
 */
#include "voice_fixture.h"

#include "state/keys/voice_keys_hook.h"

#include "support/wait_until.h"

namespace tarvolin {

namespace {

// The engine's watch lists as the host's channel receives them.
class VoiceKeysWatch : public VoiceFixture
{
protected:
    VoiceKeysWatch()
    {
        host.setHandler([this](QString, ChannelValue list) -> QCoro::Task<MethodAnswer> {
            sent.append(list.list().size());
            co_return MethodAnswer::success();
        });
    }

    const Hotkey f8{0x70041, 0, false, false, false, false, "F8"};
    Messenger toHost;
    Messenger toApp;
    VoiceKeysHook hook{toHost, toApp};
    MethodChannel host{"tarvolin/keys", toHost};
    QList<qsizetype> sent;   // the number of entries of each list
};

TEST_F(VoiceKeysWatch, SendsAtTheStartAtEachChangeAndNothingAtTheEnd)
{
    voice.watchKeys(hook);
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }));
    preferences.setVoiceKey(VoiceKey::Mute, f8);
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }));
    preferences.setSoundsVolume(0.5);   // no change of the bindings
    voice.dispose();
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 3; }));
    // Empty with nothing bound, one entry once Mute is bound, empty again from dispose. The volume
    // change sent none, or there would be four.
    EXPECT_EQ(sent, (QList<qsizetype>{0, 1, 0}));
}

TEST_F(VoiceKeysWatch, KeysEverywhereOffSendsOneEmptyList)
{
    preferences.setVoiceKey(VoiceKey::Mute, f8);
    preferences.setKeysEverywhere(false);
    voice.watchKeys(hook);
    preferences.setVoiceKey(VoiceKey::Deafen, Hotkey{0x70042, 0, false, false, false, false, "F9"});
    voice.dispose();
    EXPECT_FALSE(waitUntil([&] { return sent.size() > 1; }, 200));
    // The bound keys are left out, and a list that stays empty is not sent again, not even by
    // dispose.
    EXPECT_EQ(sent, (QList<qsizetype>{0}));
}

} // namespace

} // namespace tarvolin
