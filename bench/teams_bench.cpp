// Team sessions in the store: one team snapshot received while the store holds 500 teams, and one
// finder page of 20 teams over several games taken and grouped. Each is set beside reading the
// same bytes into their models alone, the part no store can spare.
#include "api/api.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "api/models/team_snapshot.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/workspace.h"
#include "state/teams/game_search.h"
#include "state/teams/team_finder.h"
#include "state/teams/teams.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>
#include <string>

using namespace tarvolin;

namespace {

constexpr int kHeld = 500;
constexpr int kPage = 20;

std::string team(int id, int revision, int game = 0)
{
    const std::string n = std::to_string(id);
    return R"({"id":")" + n + R"(","room_id":"9)" + n + R"(","game_id":"73000)" + std::to_string(game)
           + R"(","revision":)" + std::to_string(revision)
           + R"(,"size":5,"scope":"everywhere","leader_id":"7101","origin_id":"2072",)"
             R"("requirement_version":2,"active":true,"enabled":true,"occupied":3,"available":2,)"
             R"("local_entry":"open","outside_entry":"request","goal":"win","terms":"Mic on, no rage.",)"
             R"("voice_required":true,"started_at":"2026-05-01T10:00:00Z","my_store":"steam",)"
             R"("store_fit":"cross","team_stores":["steam","epic"],"reasons":["same_goal","played_together"],)"
             R"("roster":["7101","7102","7103"],"names":{"7101":"Mira","7102":"Oskar","7103":"Lena"},)"
             R"("stores":{"7101":"steam","7102":"epic","7103":"steam"},"answers":{"7102":true},)"
             R"("applicants":["7104"],"admitted":[]})";
}

JsonValue parse(const std::string &json)
{
    return JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())));
}

// A store holding kHeld teams, none of them anyone's room's.
struct Held
{
    // Nothing listens there: nothing is asked in these runs.
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    std::optional<Workspace> store;

    Held()
    {
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        for (int i = 0; i < kHeld; ++i)
            store->teams().snapshot(TeamSnapshot::fromJson(parse(team(1000 + i, 1, i % 8))));
    }
};

std::string pageJson(int from)
{
    std::string json = R"({"items":[)";
    for (int i = 0; i < kPage; ++i)
        json += (i ? "," : "") + team(from + i, 1, i % 4);
    return json + R"(],"per_game":{"730000":40,"730001":35,"730002":20,"730003":9},"total":104,)"
                  R"("personal":true,"cursor":"20"})";
}

void receiveIntoHeldTeams(benchmark::State &state)
{
    Held held;
    // Each pass one held team's snapshot of its own revision, which is applied again in full.
    std::vector<std::string> snapshots;
    for (int i = 0; i < 64; ++i)
        snapshots.push_back(team(1000 + (i * 37) % kHeld, 1, ((i * 37) % kHeld) % 8));
    std::size_t next = 0;
    for (auto _ : state) {
        const JsonValue doc = parse(snapshots[next++ % snapshots.size()]);
        benchmark::DoNotOptimize(held.store->teams().snapshot(TeamSnapshot::fromJson(doc)));
    }
    state.counters["held"] = double(held.store->teams().searches().size());
}
BENCHMARK(receiveIntoHeldTeams)->Unit(benchmark::kMicrosecond);

// The reference: the same bytes parsed and read into the snapshot's head only.
void readSnapshotAlone(benchmark::State &state)
{
    const std::string json = team(1000, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(TeamSnapshot::fromJson(parse(json)));
}
BENCHMARK(readSnapshotAlone)->Unit(benchmark::kMicrosecond);

void finderPageWithGroups(benchmark::State &state)
{
    Held held;
    const std::string json = pageJson(5000);
    for (auto _ : state) {
        state.PauseTiming();
        TeamFinder finder(held.api, [&](const TeamSnapshot &item) { return held.store->teams().snapshot(item); },
                          [](QStringList) -> QCoro::Task<> { co_return; });
        state.ResumeTiming();
        finder.takePage(TeamPageData::fromJson(parse(json)));
        benchmark::DoNotOptimize(finder.groups());
    }
}
BENCHMARK(finderPageWithGroups)->Unit(benchmark::kMicrosecond);

// The reference: the page's bytes parsed and read as a page.
void readPageAlone(benchmark::State &state)
{
    const std::string json = pageJson(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(TeamPageData::fromJson(parse(json)));
}
BENCHMARK(readPageAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
