// Applying the READY of a large account to the store: 500 servers, 50,000 people present with
// their presences, 2,000 conversations, 1,000 relationships. Reports the peak resident memory of
// the process as a counter.
#include "api/api.h"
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

constexpr int kGuilds = 500;
constexpr int kChannelsPerGuild = 30;
constexpr int kRolesPerGuild = 12;
constexpr int kPeople = 50000;
constexpr int kConversations = 2000;
constexpr int kRelationships = 1000;

std::string id(int base, int i)
{
    return std::to_string(base + i);
}

std::string member(int i)
{
    return R"({"account_id":")" + id(100000000, i) + R"(","username":"user)" + std::to_string(i)
           + R"(","display_name":"User )" + std::to_string(i)
           + R"(","avatar_url":"https://cdn.example/a/)" + std::to_string(i)
           + R"(.png","role_ids":["11","12"]})";
}

std::string guild(int g)
{
    std::string json = R"({"guild":{"id":")" + id(1000, g) + R"(","name":"Server )"
                       + std::to_string(g) + R"(","owner_id":"1","about":"A server"},)"
                       + R"("member_count":100,"permissions":["invite","pin","speak"],"channels":[)";
    for (int c = 0; c < kChannelsPerGuild; ++c) {
        json += c ? "," : "";
        json += R"({"id":")" + id(10000000, g * kChannelsPerGuild + c) + R"(","name":"channel-)"
                + std::to_string(c) + R"(","kind":")" + (c == 0 ? "category" : c % 5 ? "text" : "voice")
                + R"(","position":)" + std::to_string(c)
                + R"(,"last_message_id":"123456789012345678","last_read_id":"123456789012345670"})";
    }
    json += R"(],"roles":[)";
    for (int r = 0; r < kRolesPerGuild; ++r) {
        json += r ? "," : "";
        json += R"({"id":")" + id(20000000, g * kRolesPerGuild + r) + R"(","name":"role","position":)"
                + std::to_string(r) + R"(,"color":16711680,"permissions":["invite","pin"]})";
    }
    json += R"(],"voice_states":[)";
    for (int v = 0; v < 4; ++v) {
        json += v ? "," : "";
        json += R"({"guild_id":")" + id(1000, g) + R"(","account_id":")" + id(100000000, g * 4 + v)
                + R"(","channel_id":")" + id(10000000, g * kChannelsPerGuild + 5) + R"("})";
    }
    return json + "]}";
}

std::string ready()
{
    std::string json = R"({"session_id":"s","features":["partners","game_sessions"],"gif_key":"k",)"
                       R"("me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
                       R"("guilds":[)";
    for (int g = 0; g < kGuilds; ++g)
        json += (g ? "," : "") + guild(g);
    json += R"(],"private_channels":[)";
    for (int c = 0; c < kConversations; ++c) {
        json += c ? "," : "";
        json += R"({"id":")" + id(30000000, c) + R"(","kind":"direct","last_message_id":")"
                + id(400000000, c) + R"(","members":[)" + member(c) + ","
                + R"({"account_id":"1","username":"me","display_name":"Me"}]})";
    }
    json += R"(],"relationships":[)";
    for (int r = 0; r < kRelationships; ++r) {
        std::string one = member(r);
        one.insert(one.size() - 1, R"(,"kind":"friend")");
        json += (r ? "," : "") + one;
    }
    json += R"(],"presences":[)";
    for (int p = 0; p < kPeople; ++p) {
        json += p ? "," : "";
        json += R"({"account_id":")" + id(100000000, p) + R"(","status":")"
                + (p % 3 ? "online" : "idle") + R"(","mobile":false,"activity":"Chess"})";
    }
    json += R"(],"notifications":[)";
    for (int n = 0; n < kGuilds; ++n) {
        json += n ? "," : "";
        json += R"({"target_id":")" + id(1000, n) + R"(","level":"mentions"})";
    }
    return json + "]}";
}

void applyReady(benchmark::State &state)
{
    const std::string text = ready();
    const GatewayEvent event{QStringLiteral("READY"),
                             JsonValue::parse(QByteArrayView(text.data(), qsizetype(text.size())))};
    // Nothing listens there: the loads READY starts fail at once.
    Api api(QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt);
    Gateway gateway(api.gateway(), QStringLiteral("token"));
    QTemporaryDir folder;
    Preferences preferences(std::make_shared<MemorySecureStore>(), folder.path());
    std::optional<Workspace> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(api, gateway, Me{.id = QStringLiteral("1")}, preferences);
        state.ResumeTiming();
        Q_EMIT gateway.event(event);
        benchmark::DoNotOptimize(store->servers().guilds().size());
        state.PauseTiming();
        QCoreApplication::processEvents();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["ready_mb"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(applyReady)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
