// New messages merged into one channel whose list grows to 100,000: each arrives through the
// gateway, and its second copy (the answer to its post, or a repeat) meets it in the list.
// Reports the peak resident memory of the process as a counter, the peak before the store was
// filled, and what the store holds per message: the heap it took and its resident growth. Also
// reads stored messages back, and one message event alone: its parse, and its model. `message_b`
// is the size of the record a list holds for each message, without what it points to.
#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "api/models/message.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/message_list.h"
#include "state/store/messages.h"
#include "state/store/workspace.h"

#include "one_channel_ready.h"
#include "peak_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <optional>
#include <string>

using namespace tarvolin;

namespace {

constexpr int kMessages = 100000;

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
        Q_EMIT gateway.event(event("READY", kOneChannelReady));
        // A message of one's own starts the channel's list; its delivery fails later.
        detach(store->messages().send(QStringLiteral("101"), QStringLiteral("hello")),
               QStringLiteral("bench: send"));
        const double heapBefore = heapBytes();
        const double residentBefore = residentMegabytes();
        state.ResumeTiming();
        for (const GatewayEvent &message : events) {
            Q_EMIT gateway.event(message);
            Q_EMIT gateway.event(message);
        }
        benchmark::DoNotOptimize(store->messages().messagesIn(QStringLiteral("101")).size());
        state.PauseTiming();
        if (store->messages().messagesIn(QStringLiteral("101")).size() != kMessages + 1)
            state.SkipWithError("the list does not hold every message once");
        state.counters["heap_b_per_message"] = (heapBytes() - heapBefore) / kMessages;
        state.counters["resident_b_per_message"] =
            (residentMegabytes() - residentBefore) * 1024 * 1024 / kMessages;
        QCoreApplication::processEvents();
        store.reset();
        // What the store freed goes back to the system, so that the next round's resident
        // growth counts every page it touches again.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kMessages * 2);
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["message_b"] = double(sizeof(StoredMessage));
}
BENCHMARK(mergeMessages)->Unit(benchmark::kMillisecond);

// The data of an ordinary MESSAGE_CREATE in a server channel.
const char kMessage[] =
    R"({"id":"100000000000012345","channel_id":"101","author_id":"2","author_name":"Someone",)"
    R"("author_avatar_url":"https://cdn.example/a/2.png","content":"Message number 12345 with a )"
    R"(few words in it","created_at":"2026-01-02T03:04:05.678Z","nonce":"n100000000000012345",)"
    R"("pinned":false,"mentions_everyone":false,"mentions":[],"mention_roles":[],"attachments":[],)"
    R"("embeds":[],"reactions":[]})";

// A list of 10,000 stored messages read the two ways the chat reads them: a field of each in
// place (the scans for a key, an author or the first unread), and a whole copy of each (a new tile).
struct HeldList
{
    MessageList list{QStringLiteral("101")};

    HeldList()
    {
        const JsonValue data = JsonValue::parse(kMessage);
        Message message = Message::fromJson(data);
        for (int i = 0; i < 10000; ++i) {
            message.id = QString::number(100000000000000000LL + i);
            message.content = QStringLiteral("Message number %1 with a few words in it").arg(i);
            list.append(message);
        }
    }
};

void readHeldFields(benchmark::State &state)
{
    const HeldList held;
    for (auto _ : state) {
        for (const HeldMessage message : held.list) {
            benchmark::DoNotOptimize(message.id().number());
            benchmark::DoNotOptimize(message.authorId().isEmpty());
            benchmark::DoNotOptimize(message.pending());
        }
    }
    state.SetItemsProcessed(qint64(state.iterations()) * held.list.size());
}
BENCHMARK(readHeldFields)->Unit(benchmark::kMicrosecond);

void readHeldCopies(benchmark::State &state)
{
    const HeldList held;
    for (auto _ : state) {
        for (const HeldMessage message : held.list)
            benchmark::DoNotOptimize(message.message());
    }
    state.SetItemsProcessed(qint64(state.iterations()) * held.list.size());
}
BENCHMARK(readHeldCopies)->Unit(benchmark::kMicrosecond);

void readMessageEvent(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Message::fromJson(JsonValue::parse(kMessage)));
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(readMessageEvent)->Unit(benchmark::kMicrosecond);

void readMessage(benchmark::State &state)
{
    const JsonValue data = JsonValue::parse(kMessage);
    for (auto _ : state)
        benchmark::DoNotOptimize(Message::fromJson(data));
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(readMessage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
