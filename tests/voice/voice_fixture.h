// The voice engine on the fake backend with a real gateway, over a fake room, with a fed clock,
// its cues written down and the teams it tells of a leave.
#pragma once

#include "voice/fake_mic_host.h"
#include "voice/fake_room.h"
#include "voice/voice.h"

#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/clips.h"
#include "state/sounds/ui_sounds.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <QCoroSignal>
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
    // Written as "part <start>-<end> <volume> <address>"; its stop as "stop <address>".
    Stop playPart(qint64 startMs, qint64 endMs, double volume, Source source) override
    {
        const QString address = std::get<QUrl>(source).toString();
        parts << QStringLiteral("part %1-%2 %3 %4").arg(startMs).arg(endMs).arg(volume).arg(address);
        return [this, address] { parts << QStringLiteral("stop ") + address; };
    }
    void disposeClips() override {}

    qsizetype count(Sound sound) const { return log.count(assetOf(sound)); }

    QStringList log;
    QStringList parts;
};

// A ticket to the room of `channelId`; the fake room takes its name from the token.
inline QByteArray ticketJson(const QByteArray &channelId, bool canSpeak = true)
{
    return R"({"url":"ws://127.0.0.1:9","token":"voice:)" + channelId + R"(","can_speak":)"
           + (canSpeak ? "true" : "false") + "}";
}

// Holds the gate, so that a wait still ends after the test that held it.
inline QCoro::Task<> passGate(std::shared_ptr<FakeGate> gate)
{
    co_await qCoro(gate.get(), &FakeGate::opened);
}

class VoiceFixture : public testing::Test
{
protected:
    VoiceFixture()
    {
        runTask(preferences.load());
        gateway.open();
        EXPECT_TRUE(backend.gateway().waitForConnections(1));
        backend.gateway().hello(60000);
        EXPECT_FALSE(backend.gateway().nextFrame().text.isEmpty());   // the identify
        voice.onLeaveTeam = [this](const QString &channelId) { leftTeams << channelId; };
        voice.microphone().host = &host;
    }

    ~VoiceFixture() override
    {
        voice.dispose();
        // The waits still held end, and their tasks find the engine disposed.
        stepClock();
        QCoreApplication::processEvents();
        waitUntil([this] {
            const auto replies = api.client().findChildren<QNetworkReply *>();
            return std::all_of(replies.begin(), replies.end(),
                               [](const QNetworkReply *reply) { return reply->isFinished(); });
        });
    }

    FakeRoom &room() { return *media->room(); }

    // Ends every wait of the engine that is held now.
    void stepClock()
    {
        const std::shared_ptr<FakeGate> gate = std::exchange(m_clockGate, std::make_shared<FakeGate>());
        QMetaObject::invokeMethod(gate.get(), [gate] { Q_EMIT gate->opened(); }, Qt::QueuedConnection);
    }
    // Waits for the engine to wait for the `count`th time, then lets that wait end.
    bool stepClockAt(qsizetype count)
    {
        if (!waitUntil([&] { return waits.size() >= count; }))
            return false;
        stepClock();
        return true;
    }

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
    std::shared_ptr<FakeGate> m_clockGate = std::make_shared<FakeGate>();
    QList<std::chrono::milliseconds> waits;   // every wait the engine asked for
    Voice voice{api, gateway, preferences, sounds, media,
                VoiceTiming{.clock = [this] { ++ticksSeen; return nowMs; }, .awayTick = 2ms,
                            .wait = [this](std::chrono::milliseconds delay) {
                                waits << delay;
                                return passGate(m_clockGate);
                            }}};
    FakeMicHost host;
    QStringList leftTeams;
};

} // namespace tarvolin
