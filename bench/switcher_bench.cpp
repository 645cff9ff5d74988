// The quick switcher's ranking for one keystroke over a large account: 500 servers of 30 text
// channels each and 2,000 conversations, for a two-letter and a five-letter query. Also the
// making of the places (their names lower-cased once), reading them from a store holding the
// large READY, and what one change of the store costs the places the open switcher keeps.
#include "api/api.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/workspace.h"
#include "ui/quick_switcher/switcher_places.h"
#include "ui/quick_switcher/switcher_rows.h"

#include "large_account.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tarvolin;

namespace {

constexpr int kServers = 500;
constexpr int kChannelsEach = 30;
constexpr int kConversations = 2000;

const char *const kChannelNames[] = {"general", "announcements", "lounge", "clips", "raids", "trading",
                                     "off-topic", "memes", "lfg", "voice-chat"};
const char16_t *const kPeople[] = {u"Anna", u"Mikhail", u"Джейн", u"Олег", u"Chris", u"Генерал", u"Sam", u"Ира"};

QList<SwitcherPlace> account()
{
    QList<SwitcherPlace> places;
    places.reserve(kConversations + kServers * kChannelsEach);
    for (int i = 0; i < kConversations; ++i) {
        const QString name = QString::fromUtf16(kPeople[i % std::size(kPeople)]) + QStringLiteral(" %1").arg(i);
        places.append(SwitcherPlace(QString::number(1000000 + i), QStringLiteral("chat"), name,
                                    QStringLiteral("Direct messages"), i % 7 == 0, false, i % 53 == 0 ? 1 : 0));
    }
    for (int s = 0; s < kServers; ++s) {
        const QString server = QStringLiteral("Server %1").arg(s);
        for (int c = 0; c < kChannelsEach; ++c) {
            const QString name = QLatin1String(kChannelNames[c % std::size(kChannelNames)])
                                 + (c < int(std::size(kChannelNames)) ? QString() : QStringLiteral("-%1").arg(c));
            places.append(SwitcherPlace(QString::number(2000000 + s * kChannelsEach + c), QStringLiteral("hash"),
                                        name, server, (s + c) % 5 == 0, c % 11 == 0, (s * c) % 97 == 0 ? 2 : 0));
        }
    }
    return places;
}

void rankQuery(benchmark::State &state, const char *query)
{
    const QList<SwitcherPlace> places = account();
    const QString text = QString::fromUtf8(query);
    qsizetype shown = 0;
    for (auto _ : state) {
        const SwitcherRows rows = switcherRows(places, text, SwitcherMode::All, std::nullopt, {});
        shown = rows.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["places"] = double(places.size());
    state.counters["rows"] = double(shown);
}

void rankUnread(benchmark::State &state, const char *query)
{
    const QList<SwitcherPlace> places = account();
    const QString text = QString::fromUtf8(query);
    qsizetype shown = 0;
    for (auto _ : state) {
        const SwitcherRows rows = switcherRows(places, text, SwitcherMode::Unread, std::nullopt, {});
        shown = rows.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(shown);
}

void emptyQuery(benchmark::State &state)
{
    const QList<SwitcherPlace> places = account();
    const QStringList favorites{"2000031", "1000005", "2014999"};
    for (auto _ : state)
        benchmark::DoNotOptimize(switcherRows(places, {}, SwitcherMode::All, QStringLiteral("2000000"), favorites));
}

void makePlaces(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(account());
}

// A store that holds the large account's READY.
struct LargeStore
{
    LargeStore()
    {
        const std::string text = large_account::ready();
        Q_EMIT gateway.event(GatewayEvent{QStringLiteral("READY"),
                                          JsonValue::parse(QByteArrayView(text.data(), qsizetype(text.size())))});
    }

    // Nothing listens there: the loads READY starts fail at once.
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    Workspace store{api, gateway, Me{.id = QStringLiteral("1")}, preferences};
};

// The places of a store that holds the large account's READY.
void placesFromStore(benchmark::State &state)
{
    LargeStore large;
    qsizetype made = 0;
    for (auto _ : state) {
        const QList<SwitcherPlace> places = switcherPlaces(large.store);
        made = places.size();
        benchmark::DoNotOptimize(places);
    }
    state.counters["places"] = double(made);
    QCoreApplication::processEvents();
}

// What one change of the store costs the kept places: a message in a server channel, which
// changes that channel's counts.
void placesOnStoreChange(benchmark::State &state)
{
    LargeStore large;
    SwitcherPlaceList kept(large.store);
    qsizetype made = kept.places().size();
    // Newer than every channel's last message, so that each one changes the channel's counts.
    qint64 id = 200000000000000000;
    for (auto _ : state) {
        const QByteArray json = R"({"id":")" + QByteArray::number(++id)
                                + R"(","channel_id":"10000031","author_id":"2","author_name":"A","content":"x",)"
                                  R"("created_at":"2026-01-02T03:04:05Z"})";
        Q_EMIT large.gateway.event(GatewayEvent{QStringLiteral("MESSAGE_CREATE"), JsonValue::parse(json)});
        made = kept.places().size();
        benchmark::DoNotOptimize(made);
    }
    state.counters["places"] = double(made);
    QCoreApplication::processEvents();
}

}  // namespace

BENCHMARK_CAPTURE(rankQuery, two_letters, "ge")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rankQuery, five_letters, "loung")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rankQuery, five_letters_matching, "gener")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rankQuery, cyrillic, "ол")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rankUnread, two_letters, "ge")->Unit(benchmark::kMillisecond);
BENCHMARK(emptyQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(makePlaces)->Unit(benchmark::kMillisecond);
BENCHMARK(placesFromStore)->Unit(benchmark::kMillisecond);
BENCHMARK(placesOnStoreChange)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
