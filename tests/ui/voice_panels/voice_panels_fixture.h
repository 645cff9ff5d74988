// A store and a real voice engine over a scripted room on one fake backend: server 10 with the
// voice channel 103, the rights given, and `n` server sounds; joining the call connects at once.
#pragma once

#include "state/workspace_fixture.h"
#include "voice/fake_room.h"
#include "voice/voice.h"

#include "state/sounds/clips.h"
#include "state/sounds/ui_sounds.h"

#include "support/wait_until.h"

#include <QApplication>

namespace tarvolin {

// `count` sounds "s1".."sN" named "Sound 1".., each 2 s long.
inline QByteArray soundsJson(int count)
{
    QByteArrayList sounds;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        sounds << R"({"id":"80)" + n + R"(","name":"Sound )" + n + R"(","emoji":"🔔","url":"http://127.0.0.1:9/s)" + n
                      + R"(.ogg","start_ms":0,"end_ms":2000})";
    }
    return R"({"sounds":[)" + sounds.join(',') + "]}";
}

// Server 10 with text 101 and voice 103, where the account holds `permissions`.
inline QByteArray soundGuildJson(const QByteArray &permissions)
{
    return R"({"guild":{"id":"10","name":"Server 10","owner_id":"9"},"member_count":3,"permissions":[)"
           + permissions + R"(],"channels":[)" + channelJson("101", "text", 0) + ","
           + channelJson("103", "voice", 1) + "]}";
}

class VoicePanelsFixture : public WorkspaceFixture
{
protected:
    ~VoicePanelsFixture() override { voice.dispose(); }

    // READY with server 10 and the sounds, then the call in 103 connected.
    void startCall(int soundCount, const QByteArray &permissions = R"("soundboard")", bool canSpeak = true)
    {
        ready(readyJson({soundGuildJson(permissions)}));
        backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, soundsJson(soundCount)));
        backend.on("POST", "/api/v1/channels/103/voice",
                   FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":)"
                                            + QByteArray(canSpeak ? "true" : "false") + "}"));
        runTask(voice.join(QStringLiteral("103")));
        ASSERT_EQ(voice.phase(), VoicePhase::Connected);
        runTask(store->servers().loadExpressions(QStringLiteral("10"), true));
    }

    // A SOUND_PLAY of my own sound in the call, `ms` long, starting now on the fed clock.
    void playMine(const QByteArray &soundId, qint64 ms)
    {
        backend.gateway().dispatch(QStringLiteral("SOUND_PLAY"),
                                   R"({"channel_id":"103","account_id":"1","sound_id":")" + soundId
                                       + R"(","url":"http://127.0.0.1:9/x.ogg","start_ms":0,"end_ms":)"
                                       + QByteArray::number(ms) + R"(,"volume":1})");
        ASSERT_TRUE(waitUntil([&] { return voice.mySound().has_value(); }));
    }

    SilentClips clips;
    Sounds sounds{preferences, clips, [this] { return nowMs; }};
    qint64 nowMs = 1000;
    std::shared_ptr<FakeRoomFactory> media = std::make_shared<FakeRoomFactory>();
    Voice voice{api, gateway, preferences, sounds, media,
                VoiceTiming{.clock = [this] { return nowMs; }, .awayTick = std::chrono::milliseconds(2)}};
};

} // namespace tarvolin
