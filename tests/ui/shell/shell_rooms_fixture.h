// The shell with the real voice engine over scripted rooms and a scripted microphone host.
#pragma once

#include "shell_fixture.h"

#include "voice/fake_mic_host.h"
#include "voice/fake_room.h"
#include "voice/media_voice_maker.h"
#include "voice/voice.h"

namespace tarvolin {

class ShellRoomsFixture : public ShellFixture
{
protected:
    // Makes the shell over the rooms at 1200 wide; waits until its gateway identified and the
    // store has READY.
    void startOverRooms()
    {
        ShellSeams seams = loggedSeams(false);
        seams.voice = std::make_shared<MediaVoiceMaker>(media, nullptr, nullptr, mic);
        shell = std::make_unique<Shell>(session, preferences, std::move(seams));
        shell->resize(1200, 700);
        shell->show();
        ASSERT_TRUE(backend.gateway().waitForConnections(1));
        backend.gateway().hello(60000);
        identify = backend.gateway().nextFrame().text;
        sendReady();
    }

    std::shared_ptr<FakeRoomFactory> media = std::make_shared<FakeRoomFactory>();
    std::shared_ptr<FakeMicHost> mic = std::make_shared<FakeMicHost>();
};

} // namespace tarvolin
