// The voice engine on the fake backend with a real gateway, over a fake room, with a fed clock,
// its cues written down and the teams it tells of a leave.
#pragma once

#include "voice/fake_room.h"
#include "voice/voice.h"

#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/clips.h"
#include "state/preferences.h"
#include "state/ui_sounds.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QByteArrayList>
#include <QNetworkReply>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

// The cues asked of the player, in order.
class CueLog : public ClipPlayer
{
public:
    void playClip(const QString &asset) override { log << asset; }
    Stop loopClip(const QString &asset) override
    {
        log << "loop " + asset;
        return [] {};
    }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override {}

    qsizetype count(Sound sound) const { return log.count(assetOf(sound)); }

    QStringList log;
};

// A ticket to the room of `channelId`; the fake room takes its name from the token.
inline QByteArray ticketJson(const QByteArray &channelId, bool canSpeak = true)
{
    return R"({"url":"ws://127.0.0.1:9","token":"voice:)" + channelId + R"(","can_speak":)"
           + (canSpeak ? "true" : "false") + "}";
}

class VoiceFixture : public testing::Test
{
protected:
    VoiceFixture()
    {
        runTask(preferences.load());
        api.setLimits({.head = 400ms});
        gateway.open();
        EXPECT_TRUE(backend.gateway().waitForConnections(1));
        backend.gateway().hello(60000);
        EXPECT_FALSE(backend.gateway().nextFrame().text.isEmpty());   // the identify
        voice.onLeaveTeam = [this](const QString &channelId) { leftTeams << channelId; };
    }

    ~VoiceFixture() override
    {
        voice.dispose();
        waitUntil([this] {
            const auto replies = api.client().findChildren<QNetworkReply *>();
            return std::all_of(replies.begin(), replies.end(),
                               [](const QNetworkReply *reply) { return reply->isFinished(); });
        });
    }

    FakeRoom &room() { return *media->room(); }

    static QByteArray voicePath(const QByteArray &channelId)
    {
        return "/api/v1/channels/" + channelId + "/voice";
    }
    void admit(const QByteArray &channelId, bool canSpeak = true)
    {
        backend.on("POST", voicePath(channelId), FakeReply::json(200, ticketJson(channelId, canSpeak)));
    }
    void joinCall(const QByteArray &channelId)
    {
        admit(channelId);
        runTask(voice.join(QString::fromLatin1(channelId)));
        ASSERT_EQ(voice.phase(), VoicePhase::Connected);
    }

    // The voice frames the gateway has received so far: a typing frame sent after them marks
    // that everything sent before it has arrived.
    QByteArrayList voiceFrames()
    {
        gateway.typing(QStringLiteral("marker"));
        QByteArrayList frames;
        for (;;) {
            const ClientFrame frame = backend.gateway().nextFrame();
            if (frame.text.isEmpty() || frame.text.contains(R"("op":"typing")"))
                return frames;
            if (frame.text.contains(R"("op":"voice")"))
                frames << frame.text;
        }
    }

    // Moves the fed clock and waits for the away timer to look at it.
    void advanceTo(std::chrono::milliseconds at)
    {
        nowMs = at.count();
        const int ticks = ticksSeen;
        ASSERT_TRUE(waitUntil([&] { return ticksSeen > ticks + 1; }));
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    CueLog cues;
    qint64 nowMs = 0;
    int ticksSeen = 0;
    Sounds sounds{preferences, cues, [this] { return nowMs; }};
    std::shared_ptr<FakeRoomFactory> media = std::make_shared<FakeRoomFactory>();
    Voice voice{api, gateway, preferences, sounds, media,
                VoiceTiming{.clock = [this] { ++ticksSeen; return nowMs; }, .awayTick = 2ms}};
    QStringList leftTeams;
};

} // namespace tarvolin
