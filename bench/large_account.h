// The READY of a large account, shared by the benchmarks that apply it: 500 servers of 30
// channels and 12 roles, 50,000 people present with their presences, 2,000 conversations, 1,000
// relationships and a notification setting per server; `scale` multiplies every count.
#pragma once

#include <string>

namespace tarvolin {

namespace large_account {

constexpr int kGuilds = 500;
constexpr int kChannelsPerGuild = 30;
constexpr int kRolesPerGuild = 12;
constexpr int kPeople = 50000;
constexpr int kConversations = 2000;
constexpr int kRelationships = 1000;

inline std::string id(int base, int i)
{
    return std::to_string(base + i);
}

inline std::string member(int i)
{
    return R"({"account_id":")" + id(100000000, i) + R"(","username":"user)" + std::to_string(i)
           + R"(","display_name":"User )" + std::to_string(i)
           + R"(","avatar_url":"https://cdn.example/a/)" + std::to_string(i)
           + R"(.png","role_ids":["11","12"]})";
}

inline std::string guild(int g)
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

inline std::string ready(int scale = 1)
{
    std::string json = R"({"session_id":"s","features":["partners","game_sessions"],"gif_key":"k",)"
                       R"("me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
                       R"("guilds":[)";
    for (int g = 0; g < kGuilds * scale; ++g)
        json += (g ? "," : "") + guild(g);
    json += R"(],"private_channels":[)";
    for (int c = 0; c < kConversations * scale; ++c) {
        json += c ? "," : "";
        json += R"({"id":")" + id(30000000, c) + R"(","kind":"direct","last_message_id":")"
                + id(400000000, c) + R"(","members":[)" + member(c) + ","
                + R"({"account_id":"1","username":"me","display_name":"Me"}]})";
    }
    json += R"(],"relationships":[)";
    for (int r = 0; r < kRelationships * scale; ++r) {
        std::string one = member(r);
        one.insert(one.size() - 1, R"(,"kind":"friend")");
        json += (r ? "," : "") + one;
    }
    json += R"(],"presences":[)";
    for (int p = 0; p < kPeople * scale; ++p) {
        json += p ? "," : "";
        json += R"({"account_id":")" + id(100000000, p) + R"(","status":")"
                + (p % 3 ? "online" : "idle") + R"(","mobile":false,"activity":"Chess"})";
    }
    json += R"(],"notifications":[)";
    for (int n = 0; n < kGuilds * scale; ++n) {
        json += n ? "," : "";
        json += R"({"target_id":")" + id(1000, n) + R"(","level":"mentions"})";
    }
    return json + "]}";
}

}  // namespace large_account

} // namespace tarvolin
