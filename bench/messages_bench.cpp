// New messages merged into one channel whose list grows to 100,000: each arrives through the
// gateway, and its second copy (the answer to its post, or a repeat) meets it in the list.
// Reports the peak resident memory of the process as a counter, and the peak before the store
// was filled.
#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "state/memory_secure_store.h"
#include "state/preferences.h"
#include "state/workspace.h"

#include "peak_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kMessages = 100000;

const char kReady[] =
    R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
    R"("guilds":[{"guild":{"id":"10","name":"Server","owner_id":"1"},"member_count":2,)"
    R"("permissions":[],"channels":[{"id":"101","name":"general","kind":"text","position":0,)"
    R"("last_message_id":"0","last_read_id":"0"}]}]})";

GatewayEvent event(const char *t, const std::string &d)
{
    return {QString::fromLatin1(t), JsonValue::parse(QByteArrayView(d.data(), qsizetype(d.size())))};
}

QList<GatewayEvent> created(int count)
{
    QList<GatewayEvent> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(100000000000000000LL + i);
        events.append(event("MESSAGE_CREATE",
                            R"({"id":")" + id + R"(","channel_id":"101","author_id":"2",)"
                                + R"("author_name":"Someone","content":"Message number )" + id
                                + R"( with a few words in it","created_at":"2026-01-02T03:04:05Z",)"
                                + R"("nonce":"n)" + id + R"("})"));
    }
    return events;
}

void mergeMessages(benchmark::State &state)
{
    const QList<GatewayEvent> events = created(kMessages);
    // What the prepared events take, so that the growth of the store shows apart.
    state.counters["events_mb"] = peakMegabytes();
    // Nothing listens there: the loads READY starts and the first post fail at once.
    Api api(QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt);
    Gateway gateway(api.gateway(), QStringLiteral("token"));
    QTemporaryDir folder;
    Preferences preferences(std::make_shared<MemorySecureStore>(), folder.path());
    std::optional<Workspace> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        Q_EMIT gateway.event(event("READY", kReady));
        // A message of one's own starts the channel's list; its delivery fails later.
        detach(store->messages().send(QStringLiteral("101"), QStringLiteral("hello")),
               QStringLiteral("bench: send"));
        state.ResumeTiming();
        for (const GatewayEvent &message : events) {
            Q_EMIT gateway.event(message);
            Q_EMIT gateway.event(message);
        }
        benchmark::DoNotOptimize(store->messages().messagesIn(QStringLiteral("101")).size());
        state.PauseTiming();
        if (store->messages().messagesIn(QStringLiteral("101")).size() != kMessages + 1)
            state.SkipWithError("the list does not hold every message once");
        QCoreApplication::processEvents();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kMessages * 2);
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(mergeMessages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
