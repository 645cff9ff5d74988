// Applying the READY of a large account to the store: 500 servers, 50,000 people present with
// their presences, 2,000 conversations, 1,000 relationships. Reports the peak resident memory of
// the process as a counter.
#include "api/api.h"
#include "api/gateway.h"
#include "state/memory_secure_store.h"
#include "state/preferences.h"
#include "state/workspace.h"

#include "large_account.h"
#include "peak_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using large_account::ready;

void applyReady(benchmark::State &state)
{
    const std::string text = ready();
    const GatewayEvent event{QStringLiteral("READY"),
                             JsonValue::parse(QByteArrayView(text.data(), qsizetype(text.size())))};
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
