// The library grid of 1,000 games in a scrolling area: its first frame, and a frame scrolled to
// the middle of the list (the rows there made as they come into view), beside a bare area of the
// same size drawn once.
#include "design_system/fonts.h"
#include "ui/games/library_grid_view.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace tarvolin;

namespace {

constexpr QSize kSize(1000, 800);
constexpr int kGames = 1000;

QList<LibraryTile::Spec> games()
{
    // Painted in the app's own font, as the program paints them.
    static const bool fonts = [] {
        loadAppFonts();
        return true;
    }();
    Q_UNUSED(fonts)
    QList<LibraryTile::Spec> specs;
    for (int i = 0; i < kGames; ++i) {
        LibraryTile::Spec spec;
        spec.card = GameCard{.id = QString::number(1000 + i), .titles = {{QStringLiteral("en"), QStringLiteral("Game number %1").arg(i)}}};
        spec.lines = {MetaLine{{{QStringLiteral("%1 h").arg(i % 90), true}, {QStringLiteral(" in 2 weeks"), false}}}};
        spec.action = [] {};
        specs.append(std::move(spec));
    }
    return specs;
}

// The grid in its area, shown; the caller scrolls and draws.
struct Shown
{
    explicit Shown(const QList<LibraryTile::Spec> &specs)
    {
        area.setWidgetResizable(true);
        area.resize(kSize);
        area.setWidget(new LibraryGridView(specs, false, 2));
        area.show();
        QCoreApplication::processEvents();
    }
    QScrollArea area;
};

void firstFrame(benchmark::State &state)
{
    const QList<LibraryTile::Spec> specs = games();
    for (auto _ : state) {
        Shown shown(specs);
        benchmark::DoNotOptimize(shown.area.grab());
    }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond);

void scrolledFrame(benchmark::State &state)
{
    const QList<LibraryTile::Spec> specs = games();
    Shown shown(specs);
    int at = 0;
    for (auto _ : state) {
        QScrollBar *bar = shown.area.verticalScrollBar();
        // Somewhere new each time, so the rows there are made as they come into view.
        at = (at + bar->maximum() / 7) % std::max(1, bar->maximum());
        bar->setValue(at);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(shown.area.grab());
    }
}
BENCHMARK(scrolledFrame)->Unit(benchmark::kMillisecond);

// The reference: a bare area of the same size, shown and drawn once.
void bareArea(benchmark::State &state)
{
    for (auto _ : state) {
        QScrollArea area;
        area.resize(kSize);
        area.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(area.grab());
    }
}
BENCHMARK(bareArea)->Unit(benchmark::kMillisecond);

} // namespace
