// What the voice screens read of the engine and ask of it: a deafen told even when nothing else
// changed, the media client's devices, and operations that outlive the control that asked.
#include "voice/voice_fixture.h"

#include <QSignalSpy>

namespace tarvolin {

namespace {

class VoiceViews : public VoiceFixture {};

TEST_F(VoiceViews, ADeafenWithTheMicrophoneAlreadyOffIsStillTold)
{
    preferences.setVoiceButtons(true, false);
    joinCall("500");
    runTask(voice.toggleMicrophone());
    ASSERT_FALSE(voice.microphoneOn());
    QSignalSpy told(&voice, &VoiceEngine::phaseChanged);
    runTask(voice.toggleDeafen());
    EXPECT_TRUE(preferences.deafened());
    EXPECT_GE(told.count(), 1);
    told.clear();
    runTask(voice.toggleDeafen());
    EXPECT_FALSE(preferences.deafened());
    EXPECT_GE(told.count(), 1);
}

TEST_F(VoiceViews, DevicesComeFromTheMediaClientAlsoOutsideACall)
{
    EXPECT_TRUE(runTask(voice.devices()).isEmpty());
    EXPECT_EQ(media->made, 1);
    const QList<MediaDevice> listed{{"m1", "Desk", "audioinput"}, {"s1", "Box", "audiooutput"}};
    room().deviceList = listed;
    EXPECT_EQ(runTask(voice.devices()), listed);
    EXPECT_EQ(media->made, 1);   // the room made before serves again
}

TEST_F(VoiceViews, AnOperationRunsAsTheEnginesOwnAndEndsWithIt)
{
    preferences.setVoiceButtons(true, false);
    joinCall("500");
    room().holdMicrophone = true;
    voice.run([this] { return voice.toggleMicrophone(); }, QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return voice.busy(); }));
    room().release();
    ASSERT_TRUE(waitUntil([&] { return !voice.busy(); }));
    EXPECT_FALSE(voice.microphoneOn());
    voice.dispose();
    int ran = 0;
    voice.run([&ran]() -> QCoro::Task<> {
        ++ran;
        co_return;
    }, QStringLiteral("test"));
    EXPECT_EQ(ran, 0);   // nothing runs on a disposed engine
}

} // namespace

} // namespace tarvolin
