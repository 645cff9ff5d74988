// The capture denoiser on one 10 ms frame at 48 kHz: RNNoise alone, and the whole denoiser in
// each mode, each also as a share of the 10 ms that the frame lasts.
#include "rnnoise.h"

#include "host/services/denoiser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace tarvolin;

namespace {

constexpr int kFrame = RNNOISE_FRAME_SIZE;
constexpr double kFrameSeconds = 0.010;

// A voice-like frame: a tone with its harmonics over a little noise.
std::vector<float> voiceLikeFrame(int index)
{
    std::vector<float> frame(kFrame);
    std::uint32_t seed = 7;
    for (int i = 0; i < kFrame; ++i) {
        seed = seed * 1664525U + 1013904223U;
        const double t = double(index * kFrame + i) / 48000.0;
        double sample = 0.0;
        for (int harmonic = 1; harmonic <= 5; ++harmonic)
            sample += 3000.0 / harmonic * std::sin(2.0 * std::numbers::pi * 180.0 * harmonic * t);
        frame[std::size_t(i)] = float(sample + (double(seed >> 8) / double(1U << 24) - 0.5) * 200.0);
    }
    return frame;
}

void reportBudgetShare(benchmark::State &state)
{
    // Seconds per frame over the frame's own length.
    state.counters["budget_share"] = benchmark::Counter(double(state.iterations()) * kFrameSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rnnoiseFrame(benchmark::State &state)
{
    DenoiseState *rnnoise = rnnoise_create(nullptr);
    const std::vector<float> in = voiceLikeFrame(0);
    std::vector<float> out(kFrame);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rnnoise_process_frame(rnnoise, out.data(), in.data()));
        benchmark::ClobberMemory();
    }
    reportBudgetShare(state);
    rnnoise_destroy(rnnoise);
}
BENCHMARK(rnnoiseFrame)->Unit(benchmark::kMicrosecond);

// Argument: the mode (0 off, 1 standard, 2 smart), with the automatic gate, as by default.
void denoiserFrame(benchmark::State &state)
{
    host::Denoiser denoiser;
    denoiser.initialize(48000, 1);
    denoiser.configure({.mode = std::int32_t(state.range(0))});
    const std::vector<float> source = voiceLikeFrame(0);
    std::vector<float> frame(kFrame);
    for (auto _ : state) {
        frame = source;   // a fresh frame each time; the copy is a tiny part of the work
        denoiser.process(1, kFrame, kFrame, frame.data());
        benchmark::ClobberMemory();
    }
    reportBudgetShare(state);
}
BENCHMARK(denoiserFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
