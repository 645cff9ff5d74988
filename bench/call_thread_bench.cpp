// What a call costs this process: with two people speaking from processes of their own (the
// media server, too, runs apart), the share of a core the whole process takes and the resident
// memory the call adds to a process that had not loaded the media library, beside their goals;
// then the UI thread's share: CPU time of this process's main thread per second of a call that
// captures and publishes the microphone and plays a participant, beside the whole process's time
// in the same seconds. Needs the test sound server (scripts/with-pulse.sh).
#include "peak_memory.h"

#include "voice/ffi/outside_call.h"
#include "voice/ffi/ffi_room.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace tarvolin;

namespace {

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template<typename T>
bool finish(QCoro::Task<T> task, int ms)
{
    bool done = false;
    [[maybe_unused]] auto running = [](QCoro::Task<T> inner, bool &flag) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &) {
        }
        flag = true;
    }(std::move(task), done);
    return waitUntil([&] { return done; }, ms);
}

// The goals: a call with two speakers takes at most 3 % of a core and adds at most 20 MB.
constexpr double kCoreGoalPercent = 3;
constexpr double kMemoryGoalMB = 20;

void aCallWithTwoSpeakers(benchmark::State &state)
{
    const QString room = QStringLiteral("voice:2075");
    const double residentBefore = statusMegabytes("VmRSS");
    OutsideServer server;
    if (server.url().isEmpty()) {
        state.SkipWithError("the media server did not start");
        return;
    }
    OutsidePeer first(server.url(), OutsideServer::ticket("1001", room));
    OutsidePeer second(server.url(), OutsideServer::ticket("1003", room));
    FfiRoom call(FfiClient::acquire());
    CaptureOptions options;   // echo, gain and high-pass on, as by default
    if (!finish(call.connectTo(server.url(), OutsideServer::ticket("1002", room)), 15000)
        || !finish(call.setMicrophoneEnabled(true, options), 10000) || !first.hasPublished(15000)
        || !second.hasPublished(15000)) {
        state.SkipWithError("the call did not start");
        return;
    }
    spin(2000);   // both voices arrive, the speaker starts and the buffers settle
    constexpr int kSeconds = 5;
    for (auto _ : state) {
        const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        spin(kSeconds * 1000);
        state.counters["core_percent"] =
            (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore) * 100 / double(wall.elapsed());
        state.counters["core_goal_percent"] = kCoreGoalPercent;
        state.counters["resident_added_MB"] = statusMegabytes("VmRSS") - residentBefore;
        state.counters["resident_goal_MB"] = kMemoryGoalMB;
    }
    finish(call.leave(), 10000);
}
// First, while the media library is not yet loaded in the process.
BENCHMARK(aCallWithTwoSpeakers)->Iterations(1)->Unit(benchmark::kMillisecond);

void uiThreadPerSecondOfACall(benchmark::State &state)
{
    const QString room = QStringLiteral("voice:2074");
    OutsideServer server;
    if (server.url().isEmpty()) {
        state.SkipWithError("the media server did not start");
        return;
    }
    OutsidePeer peer(server.url(), OutsideServer::ticket("1001", room));
    FfiRoom call(FfiClient::acquire());
    CaptureOptions options;   // echo, gain and high-pass on, as by default
    if (!finish(call.connectTo(server.url(), OutsideServer::ticket("1002", room)), 15000)
        || !finish(call.setMicrophoneEnabled(true, options), 10000) || !peer.hasPublished(15000)) {
        state.SkipWithError("the call did not start");
        return;
    }
    spin(1000);   // the peer's voice arrives and the speaker starts
    constexpr int kSeconds = 3;
    for (auto _ : state) {
        const double uiBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        spin(kSeconds * 1000);
        state.counters["ui_ms_per_s"] = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - uiBefore) / kSeconds;
        state.counters["process_ms_per_s"] =
            (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore) / kSeconds;
    }
    finish(call.leave(), 10000);
}
BENCHMARK(uiThreadPerSecondOfACall)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
