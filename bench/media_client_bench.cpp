// The media client: the resident memory that loading and initialising its library adds (it is
// loaded at the first use of voice, never at start-up), and one 10 ms microphone frame through
// our path into it: the audio processing module on the buffer, then the frame into the source.
#include "peak_memory.h"

#include "voice/ffi/capture_chain.h"
#include "voice/ffi/ffi_client.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace tarvolin;

namespace {

std::shared_ptr<FfiClient> g_client;

void loadingTheLibrary(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS");
        g_client = FfiClient::acquire();
        state.counters["rss_before_MB"] = before;
        state.counters["rss_after_MB"] = statusMegabytes("VmRSS");
        state.counters["rss_added_MB"] = statusMegabytes("VmRSS") - before;
    }
}
// Once: the library loads once per process.
BENCHMARK(loadingTheLibrary)->Iterations(1)->Unit(benchmark::kMillisecond);

void captureFrameIntoTheLibrary(benchmark::State &state)
{
    if (!g_client)
        g_client = FfiClient::acquire();
    CaptureOptions options;   // echo, gain and high-pass on, as by default
    CaptureChain chain(*g_client, options);
    std::vector<std::int16_t> tone(CaptureChain::kFrameSamples);
    std::vector<std::int16_t> frame(tone.size());
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t(8000 * std::sin(2 * std::numbers::pi * 500 * double(i) / 48000));
    for (auto _ : state) {
        frame = tone;
        chain.push(frame);
        // The library's answers to the frames: handled as the app's loop would.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(captureFrameIntoTheLibrary)->Unit(benchmark::kMicrosecond);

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
