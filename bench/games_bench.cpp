// The game features' hot paths: one pass of the running-game watch over a host answer of 300
// processes with 500 executable rules held, beside the host call alone; and the catalog's cards
// of 250 ids from its cache, beside 250 bare lookups.
#include "api/api.h"
#include "channels/method_channel.h"
#include "platform/memory_secure_store.h"
#include "state/games/builtin_games.h"
#include "state/games/game_data.h"
#include "state/games/game_rules.h"
#include "state/games/game_watch.h"
#include "state/preferences/preferences.h"

#include "state/games/fed_clock.h"
#include "support/async.h"
#include "support/fake_backend.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tarvolin;

namespace {

// Times two operations, a pass of the watch and a batch card lookup, each beside a cheaper
// reference that uses the same fixture. Watched and Cached register their canned answers and fill
// what is to be held in their constructors, outside the timed loops, so the loops start warm. The
// backend and the channel host both live in this process. main runs the registered benchmarks
// inside a Qt application object.
constexpr int kProcesses = 300;
constexpr int kRules = 500;

// 500 rules over 500 executables, every fifth one naming a catalog game.
QByteArray rulesJson()
{
    QByteArray rules;
    for (int i = 0; i < kRules; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (!rules.isEmpty())
            rules += ',';
        // The multiples of five, 0 to 495, give 100 game rules with ids 800000 to 800495; the
        // other 400 are "ignore" rules without a game_id. Rule 5 reads r5, ruled5.exe, game
        // 800005.
        rules += i % 5 == 0 ? R"({"id":"r)" + n + R"(","executable":"ruled)" + n + R"(.exe","role":"game","game_id":")"
                                  + QByteArray::number(800000 + i) + "\"}"
                            : R"({"id":"r)" + n + R"(","executable":"ruled)" + n + R"(.exe","role":"ignore"})";
    }
    return R"({"revision":"1","rules":[)" + rules + "]}";
}

// 300 processes: a few of the built-in table, some the rules name, the rest unknown to both.
ChannelValue::List processes()
{
    ChannelValue::List list;
    const QStringList &builtin = builtin_games::executables();
    for (int i = 0; i < kProcesses; ++i) {
        // Indexes 0 to 19 need at least 20 built-in names. Indexes 20 to 119 match rules of the
        // same number, 20 of them game rules (20, 25, up to 115), and the last 180 are named
        // process120.exe to process299.exe. Index 7, the focused one, is therefore a built-in
        // game.
        QString exe = i < 20 ? builtin[i] : i < 120 ? QStringLiteral("ruled%1.exe").arg(i) : QStringLiteral("process%1.exe").arg(i);
        list.append(ChannelValue::Map{{"exe", exe}, {"started", qint64(1777633200000 + i)}, {"focused", i == 7}});
    }
    return list;
}

struct Watched
{
    // The answers and the channel handler are set before the first runTask, because update() and
    // look() already draw on them. The handler captures this, so a Watched has to stay where it
    // was built.
    Watched()
    {
        backend.on("GET", "/api/v1/game-rules", FakeReply::json(200, rulesJson()));
        backend.on("PUT", "/api/v1/me/game", FakeReply::raw(204));
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (!request.path.startsWith("/api/v1/games/"))
                return std::nullopt;
            // The prefix "/api/v1/games/" is 14 characters long, so "/api/v1/games/800005" leaves
            // "800005", which is then titled "Game 800005".
            const QByteArray id = request.path.mid(14);
            return FakeReply::json(200, R"({"id":")" + id + R"(","titles":{"en":"Game )" + id + "\"}}");
        });
        host.setHandler([this](QString, ChannelValue) -> QCoro::Task<MethodAnswer> { co_return MethodAnswer::success(running); });
        // The rules come first, so that the warming pass below already works with them.
        runTask(watch.rules().update());
        // Warm: the titles of the rules' games are held from here on.
        runTask(watch.look());
    }

    // Declaration order matters here: api takes the address of backend, catalog takes api, and
    // watch takes most of the others. Destruction runs in reverse, so watch goes before what it
    // was given.
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    GameData catalog{api, clock};
    Messenger messenger;
    MethodChannel host{"tarvolin/games", messenger};
    // Shares its name and messenger with host, so a call made here is answered by the handler set
    // there.
    MethodChannel asking{"tarvolin/games", messenger};
    ChannelValue::List running = processes();
    GameWatch watch{api, preferences, [] { return true; }, catalog, [] { return true; }, messenger, clock};
};

void watchPass(benchmark::State &state)
{
    Watched watched;
    for (auto _ : state)
        runTask(watched.watch.look());
    state.counters["rules"] = double(watched.watch.rules().executables().size());
}
BENCHMARK(watchPass)->Unit(benchmark::kMicrosecond);

// The reference: the same host answer asked for and read back, nothing identified.
void hostCallAlone(benchmark::State &state)
{
    Watched watched;
    ChannelValue::List wanted;
    // The handler ignores its arguments and returns all 300 processes; this list only gives the
    // request a realistic content.
    for (const QString &exe : builtin_games::executables())
        wanted.append(exe);
    for (auto _ : state) {
        const ChannelValue answer = runTask(watched.asking.invoke(QStringLiteral("running"), wanted));
        benchmark::DoNotOptimize(answer.list().size());
    }
}
BENCHMARK(hostCallAlone)->Unit(benchmark::kMicrosecond);

struct Cached
{
    // One canned answer holds all 250 cards, ids 900000 to 900249. Asking for them here keeps that
    // fetch out of both benchmarks that use this fixture.
    Cached()
    {
        QByteArray items;
        for (int i = 0; i < 250; ++i) {
            ids.append(QString::number(900000 + i));
            if (!items.isEmpty())
                items += ',';
            items += R"({"id":")" + ids.last().toLatin1() + R"(","titles":{"en":"Game","ru":"Игра"},"icon_url":"https://i/x.png"})";
        }
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, "{\"items\":[" + items + "]}"));
        runTask(catalog.cards(ids));
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    GameData catalog{api, clock};
    QStringList ids;
};

void cardsFromCache(benchmark::State &state)
{
    Cached cached;
    for (auto _ : state) {
        const QHash<QString, GameCard> found = runTask(cached.catalog.cards(cached.ids));
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(cardsFromCache)->Unit(benchmark::kMicrosecond);

// The reference: 250 lookups of the held cards.
void knownLookups(benchmark::State &state)
{
    Cached cached;
    for (auto _ : state) {
        int held = 0;
        for (const QString &id : std::as_const(cached.ids))
            held += cached.catalog.known(id) ? 1 : 0;
        benchmark::DoNotOptimize(held);
    }
}
BENCHMARK(knownLookups)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Built before the benchmarks run and destroyed after them, so the fixtures exist only while
    // there is an application object. BENCHMARK_MAIN() would not create one.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
