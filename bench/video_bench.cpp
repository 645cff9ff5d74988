// The screen share's own cost: one grabbed 1920 x 1080 screen frame made into the media client's
// video frame and handed to its video source, and the same work at 720p for a share's 30 frames a
// second, as a share of one core. The encoder's cost, in the library's threads, is not in it.
#include "voice/ffi/ffi_client.h"
#include "voice/ffi/video_frame.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace tarvolin;

namespace {

std::shared_ptr<FfiClient> g_client;

// A screen as the X server gives it: 32-bit pixels, with text-like detail in it.
QImage grabbedScreen()
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(30, 31, 34));
    QPainter painter(&screen);
    for (int y = 0; y < screen.height(); y += 24)
        painter.fillRect(40 + (y * 7) % 300, y, 900 + (y * 13) % 600, 12, QColor(220, 221, 222));
    return screen;
}

FfiHandle videoSource(QSize size)
{
    proto::FfiRequest request;
    auto *source = request.mutable_new_video_source();
    source->set_type(proto::VIDEO_SOURCE_NATIVE);
    source->mutable_resolution()->set_width(std::uint32_t(size.width()));
    source->mutable_resolution()->set_height(std::uint32_t(size.height()));
    source->set_is_screencast(true);
    return FfiHandle(g_client->request(request).new_video_source().source().handle().id());
}

void capture(const FfiHandle &source, const QImage &frame, std::int64_t at)
{
    proto::FfiRequest request;
    auto *capture = request.mutable_capture_video_frame();
    capture->set_source_handle(source.id());
    *capture->mutable_buffer() = bufferOf(frame);
    capture->set_timestamp_us(at);
    capture->set_rotation(proto::VIDEO_ROTATION_0);
    g_client->request(request);
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void oneScreenFrameAt(benchmark::State &state, QSize size)
{
    if (!g_client)
        g_client = FfiClient::acquire();
    const QImage screen = grabbedScreen();
    const FfiHandle source = videoSource(size);
    std::int64_t at = 0;
    const double cpuBefore = cpuSeconds();
    for (auto _ : state) {
        capture(source, sourceFrame(screen, size), at += 33333);
        QCoreApplication::processEvents();
    }
    const double cpuPerFrame = (cpuSeconds() - cpuBefore) / double(state.iterations());
    // At 30 frames a second: the share of one core that this work takes.
    state.counters["core_share_at_30fps"] = cpuPerFrame * 30;
}

void screenFrame1080p(benchmark::State &state)
{
    oneScreenFrameAt(state, {1920, 1080});
}
BENCHMARK(screenFrame1080p)->Unit(benchmark::kMillisecond);

void screenFrame720p(benchmark::State &state)
{
    oneScreenFrameAt(state, {1280, 720});
}
BENCHMARK(screenFrame720p)->Unit(benchmark::kMillisecond);

void conversionOnly1080p(benchmark::State &state)
{
    const QImage screen = grabbedScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(sourceFrame(screen, {1920, 1080}));
}
BENCHMARK(conversionOnly1080p)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_client.reset();
    return 0;
}
