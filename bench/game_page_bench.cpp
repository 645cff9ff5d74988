// The game page opened with its game and labels already held by the catalog, up to its first
// frame with the hero drawn (the storefront still on its way), beside a bare dialog of the same
// size drawn once.
#include "api/api.h"
#include "state/games/game_data.h"
#include "support/async.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "ui/games/game_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace tarvolin;

namespace {

constexpr QSize kSize(1000, 800);

struct Held
{
    Held()
    {
        backend.on("GET", "/api/v1/games/7", FakeReply::json(200, R"({"id":"7","titles":{"en":"Night Raid"},)"
                                                                   R"("descriptions":{"en":"A raid at night."},)"
                                                                   R"("genres":["shooter"],"categories":["coop"]})"));
        backend.on("GET", "/api/v1/game-taxonomy",
                   FakeReply::json(200, R"({"genres":[{"code":"shooter","labels":{"en":"Shooter"}}]})"));
        // The storefront and the viewer never answer: only the page's own work is measured.
        backend.on("GET", "/api/v1/games/7/storefront", FakeReply::silent());
        backend.on("GET", "/api/v1/games/7/viewer", FakeReply::silent());
        runTask(catalog.game(QStringLiteral("7")));
        runTask(catalog.terms());
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    GameData catalog{api};
};

void pageFromCache(benchmark::State &state)
{
    Held held;
    for (auto _ : state) {
        GameWindow page(held.catalog, QStringLiteral("7"), false, [](bool) -> QCoro::Task<> { co_return; });
        page.resize(kSize);
        page.show();
        waitUntil([&] { return page.state().game().has_value(); });
        benchmark::DoNotOptimize(page.grab());
    }
}
BENCHMARK(pageFromCache)->Unit(benchmark::kMillisecond);

// The reference: a bare dialog of the same size, shown and drawn once.
void bareDialog(benchmark::State &state)
{
    for (auto _ : state) {
        QDialog dialog;
        dialog.resize(kSize);
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(bareDialog)->Unit(benchmark::kMillisecond);

} // namespace
