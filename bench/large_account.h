// The READY of a large account, shared by the benchmarks that apply it: 500 servers of 30
// channels and 12 roles, 50,000 people present with their presences, 2,000 conversations, 1,000
// relationships and a notification setting per server; `scale` multiplies every count. The same
// scale also comes in other shapes, written apart from the bench's own, so that what holds for the
// bench's READY is seen to hold for any believable account of that size.
#pragma once

#include <string>
#include <vector>

namespace tarvolin {

namespace large_account {

// Writes the READY as JSON text by joining strings, without a JSON library. ready() puts the
// document together from servers, conversations, relationships, presences and notification
// settings, taking each entry from a small builder. Ids are a fixed base for the kind plus a
// running index, which is how separately written sections come to name the same server, channel or
// person. The Bench shape takes its servers from the plain guild(); the other shapes go through
// the shaped namespace, which varies counts, texts and optional fields. Everything follows from
// the indexes, so the same scale and shape give the same text.
constexpr int kGuilds = 500;
constexpr int kChannelsPerGuild = 30;
constexpr int kRolesPerGuild = 12;
constexpr int kPeople = 50000;
constexpr int kConversations = 2000;
constexpr int kRelationships = 1000;

// The sum is an int, and the bases leave gaps for the indexes: at scale 1 the bench's channels
// take 10000000 to 10014999, well below the roles at 20000000. A much larger scale has to respect
// those gaps.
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

// Multiplying g by the count per server keeps ids distinct across servers: channel 2 of server 3
// is 10000000 + 92. Channel 0 is a category, and 5, 10, 15, 20 and 25 are voice.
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
        // Server 3 seats accounts 12 to 15, so nobody sits in two servers, and all of them are in
        // channel 5, a voice channel.
        json += R"({"guild_id":")" + id(1000, g) + R"(","account_id":")" + id(100000000, g * 4 + v)
                + R"(","channel_id":")" + id(10000000, g * kChannelsPerGuild + 5) + R"("})";
    }
    return json + "]}";
}

// The shapes of an account of that scale.
enum class Shape {
    Bench,          // the bench's own: what ready() gives
    RichPresences,  // a quarter with a custom status, two thirds playing one of a thousand games,
                    // some streaming, every status
    ManyRoles,      // 40 roles a server, two channels in three seen and written by lists of them
    // These accounts also get the fuller presences of RichPresences, with longer custom statuses.
    LongNames,      // long server, channel, role and display names, topics, about texts and
                    // statuses, in two scripts
    SmallServers,   // 2,000 servers of 8 channels
    // Each has 40 roles as well, against 4 in a small server.
    LargeServers,   // 50 servers of 300 channels
};

// Pairs each shape with a printable name, so a caller can loop over them. A new enumerator has to
// be added here too. The list is built on the first call and lives until the program ends.
inline const std::vector<std::pair<const char *, Shape>> &shapes()
{
    static const std::vector<std::pair<const char *, Shape>> all{
        {"bench", Shape::Bench}, {"rich_presences", Shape::RichPresences},
        {"many_roles", Shape::ManyRoles}, {"long_names", Shape::LongNames},
        {"small_servers", Shape::SmallServers}, {"large_servers", Shape::LargeServers}};
    return all;
}

namespace shaped {

// A word of `length` characters from a running number, Latin or Cyrillic.
inline std::string words(int i, int length, bool cyrillic)
{
    static const char *const latin[] = {"raid", "night", "squad", "ranked", "healer", "queue",
                                        "lobby", "arena", "quest", "guild"};
    static const char *const russian[] = {"рейд", "ночь", "отряд", "рейтинг", "хил", "очередь",
                                          "лобби", "арена", "квест", "гильдия"};
    std::string out;
    // The length is a minimum in bytes, checked before each whole word: words(0, 20, false) gives
    // "raid arena healer night", 23 bytes. Cyrillic letters take two bytes each in UTF-8, so such
    // a text has about half as many letters. Steps of 7 over 10 words visit all ten before one
    // repeats.
    for (int w = 0; int(out.size()) < length; ++w) {
        out += w ? " " : "";
        out += (cyrillic ? russian : latin)[(i + w * 7) % 10];
    }
    return out;
}

// Nothing is escaped, so the text must hold no quotation marks, backslashes or control characters.
// The word tables and the numbered names passed here have none.
inline std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// Writes a JSON array of count ids, step apart: ids(20000000, 40, 3, 5) is
// ["20000040","20000045","20000050"]. A count of 0 gives [].
inline std::string ids(int base, int first, int count, int step)
{
    std::string out = "[";
    for (int k = 0; k < count; ++k)
        out += (k ? ",\"" : "\"") + id(base, first + k * step) + "\"";
    return out + "]";
}

inline std::string member(int i, Shape shape)
{
    // The namespace has to be spelled out: plain member would find the two-argument function here,
    // which hides the outer one.
    if (shape != Shape::LongNames)
        return large_account::member(i);
    return R"({"account_id":")" + id(100000000, i) + R"(","username":"user_)" + std::to_string(i)
           + "_" + words(i, 20, false) + R"(","display_name":)" + quoted(words(i, 48, i % 2 == 0))
           + R"(,"avatar_url":"https://cdn.example/a/)" + std::to_string(i) + R"(.png","role_ids":["11","12"]})";
}

inline std::string guild(int g, Shape shape)
{
    // The counts are local because every id below is computed from them. Using kChannelsPerGuild
    // for a server of 300 channels would make the ids of neighbouring servers overlap.
    const int channels = shape == Shape::SmallServers ? 8 : shape == Shape::LargeServers ? 300 : kChannelsPerGuild;
    const int roles = shape == Shape::ManyRoles ? 40 : shape == Shape::SmallServers ? 4
                      : shape == Shape::LargeServers ? 40 : kRolesPerGuild;
    const bool longNames = shape == Shape::LongNames;
    std::string json = R"({"guild":{"id":")" + id(1000, g) + R"(","name":)"
                       + quoted(longNames ? words(g, 60, g % 2 == 1) : "Server " + std::to_string(g))
                       + R"(,"owner_id":"1","about":)" + quoted(longNames ? words(g, 120, g % 2 == 0) : "A server")
                       + R"(},"member_count":100,"permissions":["invite","pin","speak"],"channels":[)";
    for (int c = 0; c < channels; ++c) {
        const int channel = g * channels + c;
        json += c ? "," : "";
        json += R"({"id":")" + id(10000000, channel) + R"(","name":)"
                + quoted(longNames ? words(channel, 28, channel % 3 == 0) : "channel-" + std::to_string(c))
                + R"(,"kind":")" + (c == 0 ? "category" : c % 5 ? "text" : "voice")
                + R"(","position":)" + std::to_string(c);
        // Channel 0 is the server's one category, and all the others are placed under it.
        if (c > 0)
            json += R"(,"parent_id":")" + id(10000000, g * channels) + "\"";
        if ((shape == Shape::ManyRoles || longNames) && c % 3 == 1)
            json += R"(,"topic":)" + quoted(words(channel, longNames ? 90 : 40, channel % 2 == 0));
        // Channel 0 is left out because 0 % 3 is 0. In server 0, channel 1 is seen by roles 1, 4,
        // 7, 10, 13 and 16 and written by 2, 7 and 12.
        if (shape == Shape::ManyRoles && c % 3 != 0) {
            json += R"(,"private":true,"see":)" + ids(20000000, g * roles + c % roles, 6, 3)
                    + R"(,"write":)" + ids(20000000, g * roles + (c + 1) % roles, 3, 5);
        }
        json += R"(,"last_message_id":"123456789012345678","last_read_id":"123456789012345670"})";
    }
    json += R"(],"roles":[)";
    for (int r = 0; r < roles; ++r) {
        json += r ? "," : "";
        json += R"({"id":")" + id(20000000, g * roles + r) + R"(","name":)"
                + quoted(shape == Shape::Bench ? "role" : words(g * roles + r, longNames ? 40 : 12, r % 2 == 0))
                + R"(,"position":)" + std::to_string(r) + R"(,"color":)" + std::to_string(16711680 - r * 977)
                + (r % 4 == 0 ? R"(,"permissions":["invite","pin","manageMessages","kickBan"]})" : R"(,"permissions":["invite","pin"]})");
    }
    json += R"(],"voice_states":[)";
    for (int v = 0; v < 4; ++v) {
        json += v ? "," : "";
        // The remainder binds before the addition, so this is channel 5 of server g, a voice
        // channel in every shape since the smallest server has 8.
        json += R"({"guild_id":")" + id(1000, g) + R"(","account_id":")" + id(100000000, g * 4 + v)
                + R"(","channel_id":")" + id(10000000, g * channels + 5 % channels) + R"("})";
    }
    return json + "]}";
}

inline std::string presence(int p, Shape shape)
{
    static const char *const statuses[] = {"online", "idle", "busy", "online", "offline"};
    std::string json = R"({"account_id":")" + id(100000000, p) + R"(","status":")";
    // The other shapes share this short form, in which every third person is idle and the rest are
    // online.
    if (shape != Shape::RichPresences && shape != Shape::LongNames)
        return json + (p % 3 ? "online" : "idle") + R"(","mobile":false,"activity":"Chess"})";
    // Each trait below tests its own remainder of p, so they combine freely. Person 12 is busy,
    // not mobile, has a Latin custom status with the emoji, and plays "Game 12 squad guild" with
    // game id 50000012.
    json += statuses[p % 5];
    json += R"(","mobile":)" + std::string(p % 7 == 0 ? "true" : "false");
    if (p % 4 == 0) {
        // The emoji test runs only for multiples of 4, so it holds for multiples of 12, a third of
        // the custom statuses.
        json += R"(,"custom_status":{"text":)" + quoted(words(p, shape == Shape::LongNames ? 80 : 24, p % 8 == 0))
                + (p % 6 == 0 ? R"(,"emoji":"🎮")" : "") + "}";
    }
    if (p % 3 != 2) {
        // Some thousand different games, each with its own activity line.
        json += R"(,"activity":)" + quoted("Game " + std::to_string(p % 1009) + " " + words(p % 1009, 10, false))
                + R"(,"activity_since":"2026-01-02T03:04:05Z","game_id":")" + id(50000000, p % 1009) + "\"";
    }
    // At scale 1 this makes 516 streamers out of 50,000 people, person 0 included.
    if (p % 97 == 0) {
        json += R"(,"stream":{"viewers":)" + std::to_string(p % 500) + R"(,"login":"streamer)" + std::to_string(p)
                + R"(","title":)" + quoted(words(p, 50, false))
                + R"(,"started_at":"2026-01-02T03:04:05Z","game":"Game","thumbnail_url":"https://cdn.example/t/)"
                + std::to_string(p) + R"(.png"})";
    }
    return json + "}";
}

}  // namespace shaped

inline std::string ready(int scale, Shape shape)
{
    // The two server shapes trade servers against channels and keep the total close to the bench's
    // 15,000: 2,000 servers of 8 make 16,000, and 50 of 300 make 15,000.
    const int guilds = shape == Shape::SmallServers ? 2000 : shape == Shape::LargeServers ? 50 : kGuilds;
    std::string json = R"({"session_id":"s","features":["partners","game_sessions"],"gif_key":"k",)"
                       R"("me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
                       R"("guilds":[)";
    for (int g = 0; g < guilds * scale; ++g)
        json += (g ? "," : "") + (shape == Shape::Bench ? guild(g) : shaped::guild(g, shape));
    json += R"(],"private_channels":[)";
    // Conversation c is with person c. Relationships and presences also count people from 0, and
    // there are fewer relationships than conversations and fewer conversations than presences at
    // any positive scale, so every friend has both a conversation and a presence.
    for (int c = 0; c < kConversations * scale; ++c) {
        json += c ? "," : "";
        json += R"({"id":")" + id(30000000, c) + R"(","kind":"direct","last_message_id":")"
                + id(400000000, c) + R"(","members":[)" + shaped::member(c, shape) + ","
                + R"({"account_id":"1","username":"me","display_name":"Me"}]})";
    }
    json += R"(],"relationships":[)";
    for (int r = 0; r < kRelationships * scale; ++r) {
        std::string one = shaped::member(r, shape);
        // Slips the kind in before the closing brace, which relies on member() ending its text
        // with exactly that character.
        one.insert(one.size() - 1, R"(,"kind":"friend")");
        json += (r ? "," : "") + one;
    }
    json += R"(],"presences":[)";
    for (int p = 0; p < kPeople * scale; ++p)
        json += (p ? "," : "") + shaped::presence(p, shape);
    json += R"(],"notifications":[)";
    // Runs over the same count as the servers above, so each setting's target is a server in the
    // document.
    for (int n = 0; n < guilds * scale; ++n) {
        json += n ? "," : "";
        json += R"({"target_id":")" + id(1000, n) + R"(","level":"mentions"})";
    }
    return json + "]}";
}

// Only this overload has a default, so ready() is unambiguous and gives the bench's shape at scale
// 1.
inline std::string ready(int scale = 1)
{
    return ready(scale, Shape::Bench);
}

}  // namespace large_account

} // namespace tarvolin
