// The dev server's demo account is made at start: its seed read, its crowd and rooms drawn, every
// place's marks counted. It should stay far below the blink of an eye (100 ms).
#include "demo_account.h"

#include <benchmark/benchmark.h>

using namespace tarvolin;

namespace {

const QDateTime kAnchor(QDate(2026, 3, 14), QTime(19, 30), Qt::UTC);

void BM_DemoAccountStart(benchmark::State &state)
{
    for (auto _ : state) {
        DemoAccount account(kAnchor);
        benchmark::DoNotOptimize(account);
    }
}
BENCHMARK(BM_DemoAccountStart)->Unit(benchmark::kMillisecond);

void BM_DemoAccountReady(benchmark::State &state)
{
    const DemoAccount account(kAnchor);
    for (auto _ : state)
        benchmark::DoNotOptimize(account.ready(QStringLiteral("session")));
}
BENCHMARK(BM_DemoAccountReady)->Unit(benchmark::kMillisecond);

// An older page deep in the largest history, drawn on demand.
void BM_DemoHistoryPage(benchmark::State &state)
{
    const DemoAccount account(kAnchor);
    const QString middle = (*account.messages(QStringLiteral("2011"), {.after = QStringLiteral("0"),
                                                                        .limit = 100}))
                               .last()[u"id"]
                               .toString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            account.messages(QStringLiteral("2011"), {.before = middle}));
    }
}
BENCHMARK(BM_DemoHistoryPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
