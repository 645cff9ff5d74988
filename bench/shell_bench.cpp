// From the READY of a large account (500 servers) to the shell's first painted frame with the
// rail filled, offscreen, beside the READY applied to a store alone in the same run.
#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/preferences.h"
#include "state/session.h"
#include "state/workspace.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_body.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include "large_account.h"

#include <QElapsedTimer>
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

// A session signed in to a server that answers only who the account is; both measures run on
// it, so that the same requests start in the same way.
struct SignedIn
{
    SignedIn()
    {
        backend.on("GET", "/api/v1/me",
                   FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online"})"));
        runTask(session.restore(), 2000);
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>(
        QHash<QString, QString>{{Session::kTokenKey, QStringLiteral("token")}});
    QTemporaryDir folder;
    Preferences preferences{secrets, folder.path()};
    Session session{api, secrets};
};

void readyToStore(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    SignedIn signedIn;
    Gateway gateway(signedIn.api.gateway(), QStringLiteral("token"));
    std::optional<Workspace> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(signedIn.api, gateway, *signedIn.session.me(), signedIn.preferences);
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
    SignedIn signedIn;
    qsizetype railItems = 0;
    // The READY with the shell's layout on its notification, and the paint of the frame after it.
    qint64 readyNs = 0;
    qint64 frameNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = std::make_unique<Shell>(signedIn.session, signedIn.preferences,
                                             ShellSeams{.push = nullptr});
        shell->resize(1280, 800);
        shell->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        Q_EMIT shell->gateway().event(event);
        const qint64 applied = clock.nsecsElapsed();
        const QPixmap frame = shell->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        readyNs += applied;
        frameNs += clock.nsecsElapsed() - applied;
        railItems = shell->body().rail()->items().size();
        shell.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rail_items"] = double(railItems);
    state.counters["ready_ms"] = double(readyNs) / 1e6 / double(state.iterations());
    state.counters["paint_ms"] = double(frameNs) / 1e6 / double(state.iterations());
}
BENCHMARK(readyToShellFrame)->Unit(benchmark::kMillisecond);

// What every later notification of the store costs the rail of that account: reading its items
// again.
void railRefresh(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    SignedIn signedIn;
    Shell shell(signedIn.session, signedIn.preferences, ShellSeams{.push = nullptr});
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
