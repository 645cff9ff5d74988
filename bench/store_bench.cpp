// One event on a channel that holds 10,000 messages: a reaction added and taken back, and a new
// message. Reports the store's work per event and, as a counter, the rows a list model would be
// told to refresh for it. Then a new message in a server channel and in a conversation with none
// or many other conversations loaded, which should cost the same, and in a server channel of the
// whole large account beside one of a store holding one server; the closing line gives the
// ratio of the two (of their medians with repetitions).
#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include "large_account.h"
#include "one_channel_ready.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tarvolin;

namespace {

constexpr int kMessages = 10000;
constexpr qint64 kFirstId = 100000000000000000LL;

GatewayEvent created(qint64 id)
{
    const std::string text = std::to_string(id);
    return event("MESSAGE_CREATE",
                 R"({"id":")" + text + R"(","channel_id":"101","author_id":"2",)"
                     + R"("author_name":"Someone","content":"Message number )" + text
                     + R"( with a few words in it","created_at":"2026-01-02T03:04:05Z"})");
}

GatewayEvent deleted(qint64 id)
{
    return event("MESSAGE_DELETE",
                 R"({"channel_id":"101","id":")" + std::to_string(id) + R"("})");
}

GatewayEvent reaction(const char *t, qint64 id)
{
    return event(t, R"({"channel_id":"101","message_id":")" + std::to_string(id)
                        + R"(","account_id":"2","emoji":"👍"})");
}

// A store after READY whose channel 101 holds kMessages messages.
struct Filled
{
    // Nothing listens there: the loads READY starts fail at once.
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    std::optional<Workspace> store;
    qint64 rowsTold = 0;

    Filled()
    {
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        Q_EMIT gateway.event(event("READY", kOneChannelReady));
        // A message of one's own starts the channel's list; its delivery fails later.
        detach(store->messages().send(QStringLiteral("101"), QStringLiteral("hello")),
               QStringLiteral("bench: send"));
        for (qint64 i = 0; i < kMessages; ++i)
            Q_EMIT gateway.event(created(kFirstId + i));
        listen();
    }

    qsizetype held() const { return store->messages().messagesIn(QStringLiteral("101")).size(); }
    bool full() const { return held() == kMessages + 1; }

    // A list model refreshes the rows the store's row signals name, and all of them on a reset.
    void listen()
    {
        const Messages *messages = &store->messages();
        QObject::connect(
            messages, &Messages::inserted, messages,
            [this](const QString &, qsizetype, qsizetype count) { rowsTold += count; });
        QObject::connect(messages, &Messages::changed, messages, [this] { ++rowsTold; });
        QObject::connect(messages, &Messages::removed, messages, [this] { ++rowsTold; });
        QObject::connect(messages, &Messages::reset, messages, [this] { rowsTold += held(); });
    }
};

void reactionOnFullChannel(benchmark::State &state)
{
    Filled filled;
    if (!filled.full())
        state.SkipWithError("the channel does not hold its messages");
    const qint64 middle = kFirstId + kMessages / 2;
    const GatewayEvent add = reaction("REACTION_ADD", middle);
    const GatewayEvent remove = reaction("REACTION_REMOVE", middle);
    bool adding = true;
    for (auto _ : state) {
        Q_EMIT filled.gateway.event(adding ? add : remove);
        adding = !adding;
    }
    state.counters["rows_told"] =
        benchmark::Counter(double(filled.rowsTold), benchmark::Counter::kAvgIterations);
}
BENCHMARK(reactionOnFullChannel);

void messageOnFullChannel(benchmark::State &state)
{
    Filled filled;
    if (!filled.full())
        state.SkipWithError("the channel does not hold its messages");
    qint64 next = kFirstId + kMessages;
    qint64 toldByDeletes = 0;
    GatewayEvent message = created(next);
    for (auto _ : state) {
        Q_EMIT filled.gateway.event(message);
        // The channel is brought back to its size out of the timing.
        state.PauseTiming();
        const qint64 before = filled.rowsTold;
        Q_EMIT filled.gateway.event(deleted(next));
        toldByDeletes += filled.rowsTold - before;
        message = created(++next);
        state.ResumeTiming();
    }
    state.counters["rows_told"] = benchmark::Counter(double(filled.rowsTold - toldByDeletes),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(messageOnFullChannel);

// kOneChannelReady's server with `others` conversations besides conversation 9000, which holds
// the newest message. The others' ids and last messages rise from the bottom of the list up.
std::string readyWithConversations(int others)
{
    std::string ready = kOneChannelReady;
    ready.pop_back();
    ready += R"(,"private_channels":[)";
    auto add = [&](qint64 id, qint64 lastMessage) {
        const std::string text = std::to_string(id);
        ready += R"({"id":")" + text + R"(","kind":"direct","last_message_id":")"
                 + std::to_string(lastMessage) + R"(","last_read_id":"0","members":[)"
                 + R"({"account_id":"1","username":"me","display_name":"Me"},)"
                 + R"({"account_id":")" + text + R"(","username":"u)" + text
                 + R"(","display_name":"Someone"}]})";
    };
    add(9000, kFirstId);
    for (int i = 0; i < others; ++i) {
        ready += ',';
        add(10000 + i, 1000 + i);
    }
    ready += "]}";
    return ready;
}

GatewayEvent createdIn(const std::string &channelId, qint64 id)
{
    const std::string text = std::to_string(id);
    return event("MESSAGE_CREATE",
                 R"({"id":")" + text + R"(","channel_id":")" + channelId
                     + R"(","author_id":"2","author_name":"Someone","content":"Message number )"
                     + text + R"( with a few words in it","created_at":"2026-01-02T03:04:05Z"})");
}

// A store after READY with range(0) conversations besides the one the messages go to.
struct WithConversations
{
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    std::optional<Workspace> store;

    explicit WithConversations(int others)
    {
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        const std::string ready = readyWithConversations(others);
        Q_EMIT gateway.event(event("READY", ready));
    }

    bool loaded(int others) const { return store->conversations().list().size() == others + 1; }
};

void messagesIn(benchmark::State &state, const std::string &channelId)
{
    const int others = int(state.range(0));
    WithConversations loaded(others);
    if (!loaded.loaded(others))
        state.SkipWithError("the conversations did not load");
    qint64 next = kFirstId + 1;
    for (auto _ : state) {
        state.PauseTiming();
        const GatewayEvent message = createdIn(channelId, next++);
        state.ResumeTiming();
        Q_EMIT loaded.gateway.event(message);
    }
}

void messageInServerChannel(benchmark::State &state)
{
    messagesIn(state, "101");
}
BENCHMARK(messageInServerChannel)->Arg(0)->Arg(2000);

// The conversation stays first: the common case of a conversation going on.
void messageInConversation(benchmark::State &state)
{
    messagesIn(state, "9000");
}
BENCHMARK(messageInConversation)->Arg(0)->Arg(2000);

// A store after a READY given as text.
struct Loaded
{
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    std::optional<Workspace> store;

    explicit Loaded(const std::string &ready)
    {
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        Q_EMIT gateway.event(event("READY", ready));
    }
};

// The same run of new messages into one text channel, made out of the timing a batch at a time:
// a pause of the clock for each would cost more than the message. Their ids are past the last
// message either READY names, so each one moves the channel's counts on.
void messagesInto(benchmark::State &state, const std::string &ready, const std::string &channelId)
{
    constexpr qsizetype kBatch = 500;
    Loaded loaded(ready);
    if (loaded.store->servers().channelIn(QString::fromStdString(channelId)) == nullptr)
        state.SkipWithError("the channel did not load");
    qint64 next = 900000000000000000LL;
    std::vector<GatewayEvent> batch;
    batch.reserve(kBatch);
    qsizetype taken = 0;
    for (auto _ : state) {
        if (taken == qsizetype(batch.size())) {
            state.PauseTiming();
            batch.clear();
            for (qsizetype i = 0; i < kBatch; ++i)
                batch.push_back(createdIn(channelId, next++));
            taken = 0;
            state.ResumeTiming();
        }
        Q_EMIT loaded.gateway.event(batch[size_t(taken++)]);
    }
}

void messageInOneServer(benchmark::State &state)
{
    messagesInto(state, kOneChannelReady, "101");
}
BENCHMARK(messageInOneServer)->Iterations(5000);
BENCHMARK(messageInOneServer)->Iterations(50000);

// The large account's first text channel: 500 servers, 50,000 presences and 2,000
// conversations loaded beside it.
void messageInLargeAccount(benchmark::State &state)
{
    static const std::string ready = large_account::ready();
    messagesInto(state, ready, large_account::id(10000000, 1));
}
BENCHMARK(messageInLargeAccount)->Iterations(5000);
BENCHMARK(messageInLargeAccount)->Iterations(50000);

// Prints the usual table and then, for each run of messages, the large account's time per
// message beside one server's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions the median stands for the benchmark; else its one run does.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_time[run.run_name.str()] = run.GetAdjustedCPUTime();
            } else if (!m_medians) {
                m_time[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
            m_medians = m_medians || run.run_type == Run::RT_Aggregate;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string large = "messageInLargeAccount/";
        for (const auto &[name, time] : m_time) {
            if (name.rfind(large, 0) != 0)
                continue;
            const std::string run = name.substr(large.size());
            const auto one = m_time.find("messageInOneServer/" + run);
            if (one == m_time.end())
                continue;
            std::printf("new message (%s): %.0f ns with the large account loaded, %.0f ns with one "
                        "server; %.2f times\n", run.c_str(), time, one->second, time / one->second);
        }
    }

private:
    std::map<std::string, double> m_time;
    bool m_medians = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
