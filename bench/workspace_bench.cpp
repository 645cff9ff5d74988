// Applying the READY of a large account to the store: 500 servers, 50,000 people present with
// their presences, 2,000 conversations, 1,000 relationships. Reports the peak resident memory of
// the process as a counter. The bare simdjson parse of the same bytes runs first, so that the
// whole path (parse, snapshot, apply) reports its ratio to it, and to Node's JSON.parse of the same
// bytes where `node` is on the path; `--write-ready=FILE` writes the bytes for node_json_parse.js.
// `--account-shape=NAME` reads the account of that scale in another shape (large_account.h names
// them) in place of the bench's own; the memory readings hold for one shape a process.
#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/ready_snapshot.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include "large_account.h"
#include "peak_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <malloc.h>

using namespace tarvolin;

namespace {

// The shape of the account this process reads.
large_account::Shape g_shape = large_account::Shape::Bench;

std::string ready(int scale = 1)
{
    return large_account::ready(scale, g_shape);
}

// `json` with room past its end, as the gateway's socket hands a frame to the parse.
QByteArray frameText(const std::string &json)
{
    QByteArray text;
    text.reserve(qsizetype(json.size() + simdjson::SIMDJSON_PADDING));
    text.append(json.data(), qsizetype(json.size()));
    return text;
}

// The READY's bytes at `scale` times the large account, as a frame.
const QByteArray &readyText(int scale = 1)
{
    static std::map<int, QByteArray> texts;
    QByteArray &text = texts[scale];
    if (text.isEmpty())
        text = frameText(ready(scale));
    return text;
}

// The scales the parse and the whole path are measured at.
void scales(benchmark::internal::Benchmark *bench)
{
    bench->Arg(1)->Arg(2)->Arg(4);
}

// What a loaded account of that scale may hold and the process's peak with it, in any shape; and
// how much longer the whole path of a READY may take than the bare parse, and its processor time
// over all threads.
constexpr double kResidentGoalMb = 12;
constexpr double kPeakGoalMb = 45;
constexpr double kReadyGoalXBareParse = 3;
constexpr double kReadyCpuGoalXBareParse = 6;

// What the loaded account holds once its READY has been read and applied: the heap it took, the
// growth of the resident memory, and of its part that is data rather than mapped code. Also the
// process's peak with the account loaded. The READY's text lives as the client's own does: read
// in after the readings before, given up once parsed, before the event reaches its listeners.
//
// Registered first, so that it runs before any other benchmark of the process has read a READY
// and left freed pages behind that the store would reuse unseen; the heap is trimmed before the
// readings for the same reason (building the READY's text frees large buffers). A second run in
// the same process would measure reused pages, so it refuses one.
void loadedAccountMemory(benchmark::State &state)
{
    static bool measured = false;
    if (std::exchange(measured, true)) {
        state.SkipWithError("measures only once per process");
        return;
    }
    Api api(QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt);
    Gateway gateway(api.gateway(), QStringLiteral("token"));
    QTemporaryDir folder;
    Preferences preferences(std::make_shared<MemorySecureStore>(), folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Workspace> store;
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        malloc_trim(0);
        const double heapBefore = heapBytes();
        const double residentBefore = residentMegabytes();
        const double anonymousBefore = anonymousMegabytes();
        std::optional<QByteArray> frame = frameText(ready());
        malloc_trim(0);
        state.ResumeTiming();
        JsonValue d = JsonValue::parse(*frame);
        frame.reset();
        Q_EMIT gateway.event(GatewayEvent{QStringLiteral("READY"), std::move(d)});
        state.PauseTiming();
        QCoreApplication::processEvents();
        if (store->servers().guilds().isEmpty())
            state.SkipWithError("the READY did not load");
        state.counters["heap_mb"] = (heapBytes() - heapBefore) / (1024 * 1024);
        state.counters["resident_mb"] = residentMegabytes() - residentBefore;
        state.counters["anonymous_mb"] = anonymousMegabytes() - anonymousBefore;
        state.counters["process_resident_mb"] = residentMegabytes();
        store.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["resident_goal_mb"] = kResidentGoalMb;
    state.counters["peak_goal_mb"] = kPeakGoalMb;
}
BENCHMARK(loadedAccountMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare parse's time by scale, and the processor time it took.
std::map<int, double> g_bareParseSeconds;
std::map<int, double> g_bareParseCpuSeconds;

// The processor time of the whole process so far, over all its threads.
double processCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// What the client's whole path is measured against: one reused parser reading the bytes in place,
// nothing read from the document.
void bareSimdjsonParse(benchmark::State &state)
{
    const QByteArray &text = readyText(int(state.range(0)));
    simdjson::dom::parser parser;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), std::size_t(text.size()), false).get(root))
            state.SkipWithError("not valid JSON");
        benchmark::DoNotOptimize(root);
    }
    g_bareParseSeconds[int(state.range(0))] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                             .count()
                         / double(state.iterations());
    g_bareParseCpuSeconds[int(state.range(0))] = (processCpuSeconds() - cpuStart) / double(state.iterations());
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(bareSimdjsonParse)->Unit(benchmark::kMillisecond)->Apply(scales);

// The median of Node's JSON.parse of the READY at `scale`, in seconds, by bench/node_json_parse.js;
// none where Node cannot be run.
std::optional<double> nodeParseOnce(int scale)
{
    QTemporaryFile file;
    if (!file.open())
        return std::nullopt;
    const QByteArray &text = readyText(scale);
    file.write(text.constData(), text.size());
    file.close();
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(TARVOLIN_NODE_PARSE_SCRIPT), file.fileName()});
    if (!node.waitForFinished(300'000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
        return std::nullopt;
    static const QRegularExpression median(QStringLiteral("median ([0-9.]+) ms"));
    const QRegularExpressionMatch found = median.match(QString::fromUtf8(node.readAllStandardOutput()));
    if (!found.hasMatch())
        return std::nullopt;
    return found.captured(1).toDouble() / 1000;
}

// The same, run once per scale: the benchmark library may run a benchmark more than once.
std::optional<double> nodeParseSeconds(int scale)
{
    static std::map<int, std::optional<double>> measured;
    const auto known = measured.find(scale);
    return known != measured.end() ? known->second : measured[scale] = nodeParseOnce(scale);
}

// The client's parse alone, with the resident memory one parse takes at its peak (the highest
// of the runs).
void parseReady(benchmark::State &state)
{
    const QByteArray &text = readyText(int(state.range(0)));
    double peakAbove = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const double residentBefore = residentMegabytes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(JsonValue::parse(text));
        state.PauseTiming();
        peakAbove = std::max(peakAbove, peakMegabytes() - residentBefore);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
    state.counters["peak_above_mb"] = peakAbove;
}
BENCHMARK(parseReady)->Unit(benchmark::kMillisecond)->Apply(scales);

// Reading the snapshot from a parsed document, nothing applied.
void readReadySnapshot(benchmark::State &state)
{
    const QByteArray &text = readyText();
    const JsonValue d = JsonValue::parse(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadySnapshot::fromJson(d));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(readReadySnapshot)->Unit(benchmark::kMillisecond);

// The whole path of a READY frame's data: parse, read the snapshot, apply it to the store. Also
// reports the highest resident memory above the empty store's and the fresh pages taken, per READY,
// and the processor time of all the process's threads beside the bare parse's (`cpu_x_bare_parse`).
void parseAndApplyReady(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const QByteArray &text = readyText(scale);
    Api api(QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt);
    Gateway gateway(api.gateway(), QStringLiteral("token"));
    QTemporaryDir folder;
    Preferences preferences(std::make_shared<MemorySecureStore>(), folder.path());
    std::optional<Workspace> store;
    double seconds = 0;
    double cpuSeconds = 0;
    double peakAbove = 0;
    double pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        resetPeak();
        const double residentBefore = residentMegabytes();
        const double pagesBefore = freshPages();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        Q_EMIT gateway.event(GatewayEvent{
            QStringLiteral("READY"),
            JsonValue::parse(text)});
        benchmark::DoNotOptimize(store->servers().guilds().size());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += processCpuSeconds() - cpuStart;
        state.PauseTiming();
        pages += freshPages() - pagesBefore;
        peakAbove = std::max(peakAbove, peakMegabytes() - residentBefore);
        QCoreApplication::processEvents();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
    state.counters["ready_mb"] = double(text.size()) / (1024 * 1024);
    state.counters["peak_above_mb"] = peakAbove;
    state.counters["fresh_pages"] = pages / double(state.iterations());
    if (g_bareParseSeconds[scale] > 0) {
        state.counters["x_bare_parse"] = seconds / double(state.iterations()) / g_bareParseSeconds[scale];
        state.counters["x_bare_parse_goal"] = kReadyGoalXBareParse;
    }
    if (g_bareParseCpuSeconds[scale] > 0) {
        state.counters["cpu_x_bare_parse"] =
            cpuSeconds / double(state.iterations()) / g_bareParseCpuSeconds[scale];
        state.counters["cpu_x_bare_parse_goal"] = kReadyCpuGoalXBareParse;
    }
    if (const std::optional<double> node = nodeParseSeconds(scale))
        state.counters["x_node"] = seconds / double(state.iterations()) / *node;
}
BENCHMARK(parseAndApplyReady)->Unit(benchmark::kMillisecond)->Apply(scales);

void applyReady(benchmark::State &state)
{
    const QByteArray &text = readyText();
    const GatewayEvent event{QStringLiteral("READY"),
                             JsonValue::parse(text)};
    // Nothing listens there: the loads READY starts fail at once.
    Api api(QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt);
    Gateway gateway(api.gateway(), QStringLiteral("token"));
    QTemporaryDir folder;
    Preferences preferences(std::make_shared<MemorySecureStore>(), folder.path());
    std::optional<Workspace> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        state.ResumeTiming();
        Q_EMIT gateway.event(event);
        benchmark::DoNotOptimize(store->servers().guilds().size());
        state.PauseTiming();
        QCoreApplication::processEvents();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["ready_mb"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(applyReady)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    constexpr const char kWrite[] = "--write-ready=";
    constexpr const char kShape[] = "--account-shape=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kShape, sizeof kShape - 1) != 0)
            continue;
        const std::string name = argv[i] + sizeof kShape - 1;
        const auto &shapes = large_account::shapes();
        const auto found = std::find_if(shapes.begin(), shapes.end(), [&](const auto &s) { return name == s.first; });
        if (found == shapes.end()) {
            std::fprintf(stderr, "workspace_bench: no account shape \"%s\"\n", name.c_str());
            return 2;
        }
        g_shape = found->second;
        std::printf("account shape: %s\n", found->first);
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kWrite, sizeof kWrite - 1) == 0) {
            std::ofstream(argv[i] + sizeof kWrite - 1, std::ios::binary) << readyText().toStdString();
            return 0;
        }
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
