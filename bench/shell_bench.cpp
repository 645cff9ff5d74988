// From the READY of a large account (500 servers) to the shell's first painted frame with the
// rail filled, offscreen, beside the READY applied to a store alone in the same run.
#include "api/api.h"
#include "api/gateway.h"
#include "state/memory_secure_store.h"
#include "state/preferences.h"
#include "state/session.h"
#include "state/workspace.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_body.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include "large_account.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

GatewayEvent readyEvent(const std::string &text)
{
    return {QStringLiteral("READY"), JsonValue::parse(QByteArrayView(text.data(), qsizetype(text.size())))};
}

void readyToStore(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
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
}
BENCHMARK(readyToStore)->Unit(benchmark::kMillisecond);

void readyToShellFrame(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    // A session signed in to a server that answers only who the account is.
    FakeBackend backend;
    backend.on("GET", "/api/v1/me",
               FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online"})"));
    Api api(backend.baseUrl(), std::nullopt);
    auto secrets = std::make_shared<MemorySecureStore>(
        QHash<QString, QString>{{Session::kTokenKey, QStringLiteral("token")}});
    QTemporaryDir folder;
    Preferences preferences(secrets, folder.path());
    Session session(api, secrets);
    runTask(session.restore(), 2000);
    qsizetype railItems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = std::make_unique<Shell>(session, preferences, ShellSeams{.push = nullptr});
        shell->resize(1280, 800);
        shell->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Q_EMIT shell->gateway().event(event);
        const QPixmap frame = shell->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        railItems = shell->body().rail()->items().size();
        shell.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rail_items"] = double(railItems);
}
BENCHMARK(readyToShellFrame)->Unit(benchmark::kMillisecond);

// What every later notification of the store costs the rail of that account: reading its items
// again.
void railRefresh(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    FakeBackend backend;
    backend.on("GET", "/api/v1/me",
               FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online"})"));
    Api api(backend.baseUrl(), std::nullopt);
    auto secrets = std::make_shared<MemorySecureStore>(
        QHash<QString, QString>{{Session::kTokenKey, QStringLiteral("token")}});
    QTemporaryDir folder;
    Preferences preferences(secrets, folder.path());
    Session session(api, secrets);
    runTask(session.restore(), 2000);
    Shell shell(session, preferences, ShellSeams{.push = nullptr});
    shell.resize(1280, 800);
    Q_EMIT shell.gateway().event(event);
    Rail &rail = *shell.body().rail();
    for (auto _ : state) {
        rail.refresh();
        benchmark::DoNotOptimize(rail.items().size());
    }
}
BENCHMARK(railRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
