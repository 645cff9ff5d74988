// The voice room's painting: one frame of a room of 25 people watching one 1080p screen share
// (the stream drawn whole, the strip of tiles under it), one frame of the stage of 25 tiles, and
// one 1080p frame drawn into a tile, to fit whole and to cover.
#include "ui/voice/paint_video.h"
#include "ui/voice/voice_room.h"

#include "call_fixture.h"

#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace tarvolin {

namespace {

constexpr int kPeople = 25;

QImage frame1080()
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    return frame;
}

// Me and 24 others in voice channel 103, everyone in the media room, person 2 sharing a screen.
struct FullRoom : CallFixture
{
    FullRoom() : CallFixture(kPeople)
    {
        join();
        FakeRoom &room = *media->room();
        room.publishRemote(QStringLiteral("2"), TrackPublication{.sid = "s2", .kind = TrackKind::Video,
                                                                 .source = TrackSource::ScreenShare, .muted = false,
                                                                 .hasTrack = true, .enabled = true});
        room.setSpeaking({QStringLiteral("3"), QStringLiteral("7")});
        room.sendFrame(QStringLiteral("s2"), frame1080());
    }
};

FullRoom &fullRoom()
{
    static FullRoom room;
    return room;
}

// Paints the page at 1280 x 800 once per iteration.
void paintRoom(benchmark::State &state, bool watching)
{
    FullRoom &room = fullRoom();
    room.voice.watch(watching ? std::optional(QStringLiteral("2:screen")) : std::nullopt);
    VoiceRoom page(room.store, room.voice, QStringLiteral("103"), {});
    page.resize(1280, 800);
    page.show();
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
    const VideoFit fit = state.range(0) ? VideoFit::Cover : VideoFit::Whole;
    QPixmap tile(244, 137);
    for (auto _ : state) {
        QPainter painter(&tile);
        paintVideo(painter, tile.rect(), frame, fit, false);
        painter.end();
        benchmark::DoNotOptimize(tile);
    }
}
BENCHMARK(frameIntoTile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
