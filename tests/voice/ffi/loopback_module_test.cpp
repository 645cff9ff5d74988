// The microphone check's loop-back as the program runs it: rooms from the media module meeting
// on the loop-back module's own server play the microphone back until stopped.
#include "voice/loopback.h"
#include "voice/module_relay.h"
#include "voice/module_room_factory.h"

#include "support/async.h"
#include "support/sound_probes.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

const QString kModules = QStringLiteral(TARVOLIN_MEDIA_MODULE_FOLDER);

TEST(LoopbackModule, PlaysTheMicrophoneBackUntilStopped)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    FeedTone tone;
    ASSERT_TRUE(tone.isPlaying());
    ModuleRoomFactory rooms(kModules);
    ModuleRelay relay(kModules);
    CaptureOptions plain;
    plain.echoCancellation = plain.autoGainControl = plain.highPassFilter = false;

    std::unique_ptr<Loopback> loopback = runTask(Loopback::start(rooms, relay, plain), 20000);
    ASSERT_TRUE(loopback);
    EXPECT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 8000)) << speaker.level();

    runTask(loopback->stop(), 10000);
    EXPECT_TRUE(waitUntil([&] { return speaker.level() < kSilent; }, 3000)) << speaker.level();
    // The next check meets in a room of its own on the same server.
    std::unique_ptr<Loopback> again = runTask(Loopback::start(rooms, relay, plain), 20000);
    runTask(again->stop(), 10000);
}

TEST(LoopbackModule, AFolderWithoutTheModuleFailsWithMediaError)
{
    ModuleRelay relay(QStringLiteral("/nonexistent"));
    EXPECT_THROW(runTask(relay.open()), MediaError);
}

} // namespace

} // namespace tarvolin
