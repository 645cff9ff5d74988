// Reading a large account's servers and members through the models, as READY and member lists
// are read.
#include "api/json_value.h"
#include "api/models/guild_view.h"
#include "api/models/member.h"
#include "api/models/model_reading.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tarvolin;

namespace {

// Measures turning parsed JSON into lists of models. Each benchmark joins its JSON text from
// string pieces and parses it once before the timed loop, so the loop covers the reading of the
// models and not that parse call. The rate is still given in bytes of the text, which ties it to
// the size of the input.
std::string member(int i)
{
    return R"({"account_id":")" + std::to_string(100000 + i) + R"(","username":"user)"
           + std::to_string(i) + R"(","display_name":"User )" + std::to_string(i)
           + R"(","avatar_url":"https://cdn.example/a/)" + std::to_string(i)
           + R"(.png","role_ids":["11","12"]})";
}

// A comma goes before each element but the first, so a count of 0 still gives valid JSON. Channel
// and role ids start again in each guild, so different guilds share them.
std::string guilds(int count, int channels, int roles)
{
    std::string json = "[";
    for (int g = 0; g < count; ++g) {
        json += g ? "," : "";
        json += R"({"guild":{"id":")" + std::to_string(g) + R"(","name":"Server","owner_id":"1"},)";
        json += R"("member_count":1200,"permissions":["invite","pin","speak","soundboard"],"channels":[)";
        for (int c = 0; c < channels; ++c) {
            json += c ? "," : "";
            // Channels 0, 3, 6 and so on are voice. Positions fall from the channel count to 1, so
            // the list arrives in reverse order of position.
            json += R"({"id":")" + std::to_string(1000000 + c) + R"(","name":"channel","kind":")"
                    + (c % 3 ? "text" : "voice") + R"(","position":)" + std::to_string(channels - c)
                    + R"(,"last_message_id":"123456789012345678","last_read_id":"123456789012345670"})";
        }
        json += R"(],"roles":[)";
        for (int r = 0; r < roles; ++r) {
            json += r ? "," : "";
            json += R"({"id":")" + std::to_string(2000000 + r) + R"(","name":"role","position":)"
                    + std::to_string(roles - r)
                    + R"(,"color":16711680,"permissions":["invite","pin","speak","kickBan"]})";
        }
        // The voice state names channel 1000000, the first one made above, which is a voice
        // channel.
        json += R"(],"voice_states":[{"guild_id":"1","account_id":"5","channel_id":"1000000"}]})";
    }
    return json + "]";
}

void readGuildViews(benchmark::State &state)
{
    // One pass reads 300 guilds with 12,000 channels and 4,500 roles in all.
    const std::string json = guilds(300, 40, 15);
    const JsonValue doc = JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())));
    for (auto _ : state)
        benchmark::DoNotOptimize(model::list<GuildView>(doc));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(json.size()));
}
BENCHMARK(readGuildViews)->Unit(benchmark::kMillisecond);

void readMembers(benchmark::State &state)
{
    std::string json = "[";
    for (int i = 0; i < 30000; ++i) {
        json += i ? "," : "";
        json += member(i);
    }
    json += "]";
    // The view does not own the bytes, so json must stay alive and unchanged while it is in use.
    const JsonValue doc = JsonValue::parse(QByteArrayView(json.data(), qsizetype(json.size())));
    for (auto _ : state)
        benchmark::DoNotOptimize(model::list<Member>(doc));
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(json.size()));
}
BENCHMARK(readMembers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
