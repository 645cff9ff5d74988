// The voice room's painting: one frame of a room of 25 people watching one 1080p screen share
// (the stream drawn whole, the strip of tiles under it), one frame of the stage of 25 tiles, and
// one 1080p frame drawn into a tile, to fit whole and to cover.
#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/json_value.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/clips.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/workspace.h"
#include "ui/voice/paint_video.h"
#include "ui/voice/voice_room.h"
#include "voice/fake_room.h"
#include "voice/voice.h"

#include "support/fake_backend.h"
#include "support/wait_until.h"

#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace tarvolin {

namespace {

// Measures painting against one call that is set up a single time: a fake backend and gateway feed
// a store and a voice object until the call is connected, and a remote screen share then holds one
// generated frame. Both room benchmarks paint that same call and differ only in what it is told to
// watch. The other two benchmarks need no call and work on the generated image alone.
constexpr int kPeople = 25;

class Quiet : public ClipPlayer
{
public:
    // Plays nothing, yet the two methods that return a Stop still give one that can be called.
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override {}
};

QImage frame1080()
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        // RGB32 keeps one QRgb per pixel, so a row can be written through this cast. Pixel (300,
        // 10) becomes red 44, green 10, blue 54.
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    return frame;
}

// Me and 24 others in voice channel 103, everyone in the media room, person 2 sharing a screen.
struct FullRoom
{
    FullRoom()
    {
        // Set before READY and the join, so requests that either one sends find an answer: the
        // voice path gets a url and token, any other GET an empty list, the rest a bare 204.
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.endsWith("/voice"))
                return FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})");
            return request.method == "GET" ? FakeReply::json(200, "[]") : FakeReply::raw(204);
        });
        QByteArray states;
        // Ids run from 1 to 25, with a comma before each entry but the first.
        for (int index = 0; index < kPeople; ++index)
            states += (index ? "," : "") + QByteArray(R"({"guild_id":"10","account_id":")") + QByteArray::number(index + 1)
                      + R"(","channel_id":"103"})";
        const QByteArray ready =
            R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
            R"("guilds":[{"guild":{"id":"10","name":"Squad","owner_id":"1"},"member_count":25,"permissions":[],)"
            R"("channels":[{"id":"103","name":"Lounge","kind":"voice","position":0}],"voice_states":[)"
            + states + R"(]}],"private_channels":[],"relationships":[]})";
        Q_EMIT gateway.event({QStringLiteral("READY"), JsonValue::parse(ready)});
        detach(voice.join(QStringLiteral("103")), QStringLiteral("bench: join"));
        // The join is detached, so the room is taken from the factory only after this wait.
        waitUntil([this] { return voice.phase() == VoicePhase::Connected; }, 5000);
        FakeRoom &room = *media->room();
        // Starts at 1 because id 1 is the local user; the remotes are 2 to 25.
        for (int index = 1; index < kPeople; ++index)
            room.addRemote(QString::number(index + 1));
        room.publishRemote(QStringLiteral("2"), TrackPublication{.sid = "s2", .kind = TrackKind::Video,
                                                                 .source = TrackSource::ScreenShare, .muted = false,
                                                                 .hasTrack = true, .enabled = true});
        room.setSpeaking({QStringLiteral("3"), QStringLiteral("7")});
        // The sid ties the frame to the track published above, so the publication has to come
        // first.
        room.sendFrame(QStringLiteral("s2"), frame1080());
    }
    // Runs while every member still exists, before their destruction begins.
    ~FullRoom() { voice.dispose(); }

    // Members are built in this order and later ones take earlier ones as arguments, so reordering
    // them would pass on objects not yet constructed.
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    Workspace store{api, gateway, Me{.id = QStringLiteral("1"), .displayName = QStringLiteral("Me")}, preferences};
    Quiet clips;
    Sounds sounds{preferences, clips};
    std::shared_ptr<FakeRoomFactory> media = std::make_shared<FakeRoomFactory>();
    Voice voice{api, gateway, preferences, sounds, media};
};

FullRoom &fullRoom()
{
    // Built on the first call and kept until exit; callers ask for it ahead of their timed loop.
    static FullRoom room;
    return room;
}

// Paints the page at 1280 x 800 once per iteration.
void paintRoom(benchmark::State &state, bool watching)
{
    FullRoom &room = fullRoom();
    // Set on each run, since the shared call keeps what the previous benchmark watched.
    room.voice.watch(watching ? std::optional(QStringLiteral("2:screen")) : std::nullopt);
    VoiceRoom page(room.store, room.voice, QStringLiteral("103"), {});
    page.resize(1280, 800);
    page.show();
    // Handles the events pending from show before timing begins.
    QCoreApplication::processEvents();
    QPixmap frame(page.size());
    for (auto _ : state) {
        page.render(&frame);
        benchmark::DoNotOptimize(frame);
    }
}

void roomFrameWatching(benchmark::State &state)
{
    paintRoom(state, true);
}
BENCHMARK(roomFrameWatching)->Unit(benchmark::kMillisecond);

void roomFrameStage(benchmark::State &state)
{
    paintRoom(state, false);
}
BENCHMARK(roomFrameStage)->Unit(benchmark::kMillisecond);

void frameIntoTile(benchmark::State &state)
{
    const QImage frame = frame1080();
    // The tile is nearly 16:9, so either fit shrinks the frame about 7.9 times (1920 / 244).
    const VideoFit fit = state.range(0) ? VideoFit::Cover : VideoFit::Whole;
    QPixmap tile(244, 137);
    for (auto _ : state) {
        QPainter painter(&tile);
        paintVideo(painter, tile.rect(), frame, fit, false);
        // Ends the painter inside the timed part, so its set-up and finish count too.
        painter.end();
        benchmark::DoNotOptimize(tile);
    }
}
BENCHMARK(frameIntoTile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The source is const and each result is dropped, so every iteration starts again from RGBX8888.
void frameDelivered(benchmark::State &state)
{
    // What the media client's frame costs on arrival: the one conversion when it is not in the
    // painting form already.
    const QImage frame = frame1080().convertToFormat(QImage::Format_RGBX8888);
    for (auto _ : state)
        benchmark::DoNotOptimize(paintable(frame));
}
BENCHMARK(frameDelivered)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace tarvolin
