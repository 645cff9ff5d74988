// Reads a READY-sized document (about 10 MB: hundreds of servers, tens of thousands of members)
// through JsonValue into plain structs, as the client does with its largest answers.
#include "api/json_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <optional>

using namespace tarvolin;

namespace {

// Builds one large READY text and times turning it into nested plain structs. readyDocument writes
// the JSON by hand, with ids computed from indexes so that parents and roles refer to entries of
// the same server. readReady walks the parsed tree and fills a Guild with its channels, roles and
// members, going through readUser for the person inside a member. The text is made once, before
// the timed loop; parsing, copying into structs and freeing them are repeated in every iteration.
struct User
{
    QString id;
    QString username;
    QString displayName;
    std::optional<QString> avatar;
};

struct Member
{
    User user;
    std::optional<QString> nick;
    QList<QString> roles;
    QString joinedAt;
};

struct Role
{
    QString id;
    QString name;
    std::int64_t color = 0;
    QString permissions;
    std::int64_t position = 0;
};

struct Channel
{
    QString id;
    QString name;
    QString kind;
    std::int64_t position = 0;
    std::optional<QString> parentId;
};

// Filled by position from braces, like the other structs here. Many neighbouring fields share a
// type, so reordering them would still compile and put values in the wrong place.
struct Guild
{
    QString id;
    QString name;
    std::optional<QString> icon;
    QList<Channel> channels;
    QList<Role> roles;
    QList<Member> members;
};

constexpr int kGuilds = 300;
constexpr int kChannelsPerGuild = 24;
constexpr int kRolesPerGuild = 12;
constexpr int kMembersPerGuild = 150;   // 45 000 members in all

// Gives each a its own block of 100,000 ids: id(3, 7) is 1200000000000300007. In a server's block,
// 0 is the server, 1 to 24 its channels and 1000 to 1011 its roles. People use blocks 7000 to 7149
// with the server as b, so nobody is repeated across servers. Larger counts must keep these ranges
// apart.
QByteArray id(int a, int b = 0)
{
    return QByteArray::number(1200000000000000000LL + a * 100000LL + b);
}

QByteArray readyDocument()
{
    QByteArray out;
    // Room set aside up front spares repeated regrowing and copying; a longer text would still fit
    // by reallocating.
    out.reserve(12 * 1024 * 1024);
    out += R"({"t":"READY","s":1,"d":{"session_id":"5f2c0d","user":{"id":"1","username":"me"},)";
    out += R"("guilds":[)";
    for (int g = 0; g < kGuilds; ++g) {
        if (g)
            out += ',';
        out += R"({"id":")" + id(g) + R"(","name":"Server )" + QByteArray::number(g)
               + R"( — игры","icon":)" + (g % 3 ? R"("a1b2c3d4")" : "null") + R"(,"channels":[)";
        for (int c = 0; c < kChannelsPerGuild; ++c) {
            if (c)
                out += ',';
            // Channels 0, 6, 12 and 18 are categories, 3, 9, 15 and 21 are voice, the rest text.
            // Integer division finds the parent: for channel 8, 8 / 6 * 6 + 1 is 7, the id offset
            // of channel 6, its category.
            out += R"({"id":")" + id(g, c + 1) + R"(","name":"channel-)" + QByteArray::number(c)
                   + R"(","kind":")" + (c % 6 == 0 ? "category" : c % 3 ? "text" : "voice")
                   + R"(","position":)" + QByteArray::number(c) + R"(,"parent_id":)"
                   + (c % 6 == 0 ? QByteArray("null") : '"' + id(g, c / 6 * 6 + 1) + '"') + '}';
        }
        out += R"(],"roles":[)";
        for (int r = 0; r < kRolesPerGuild; ++r) {
            if (r)
                out += ',';
            // The shift needs the 64-bit 1LL: role 11 gives 1 << 31, or 2147483648, which is
            // beyond a 32-bit int.
            out += R"({"id":")" + id(g, 1000 + r) + R"(","name":"Role )" + QByteArray::number(r)
                   + R"(","color":)" + QByteArray::number(r * 4000) + R"(,"permissions":")"
                   + QByteArray::number(1LL << (r + 20)) + R"(","position":)" + QByteArray::number(r)
                   + '}';
        }
        out += R"(],"members":[)";
        for (int m = 0; m < kMembersPerGuild; ++m) {
            if (m)
                out += ',';
            const QByteArray user = id(7000 + m, g);
            // Odd members have an avatar and every fifth a nick, so both outcomes of the optional
            // fields are read. The two roles are three apart modulo 12 and so never the same:
            // member 10 gets 1010 and 1001. The day 1 + m % 9 stays a single digit, as the fixed
            // "0" before it requires.
            out += R"({"user":{"id":")" + user + R"(","username":"player_)" + QByteArray::number(m)
                   + R"(","display_name":"Игрок )" + QByteArray::number(m) + R"(","avatar":)"
                   + (m % 2 ? '"' + user.right(8) + '"' : QByteArray("null")) + R"(},"nick":)"
                   + (m % 5 ? QByteArray("null") : R"("ник )" + QByteArray::number(m) + '"')
                   + R"(,"roles":[")" + id(g, 1000 + m % kRolesPerGuild) + R"(",")"
                   + id(g, 1000 + (m + 3) % kRolesPerGuild)
                   + R"("],"joined_at":"2024-03-0)" + QByteArray::number(1 + m % 9)
                   + R"(T12:34:56.789000+00:00"})";
        }
        out += "]}";
    }
    out += "]}}";
    return out;
}

User readUser(const JsonValue &v)
{
    return {v["id"].text(), v["username"].text(), v["display_name"].textOr(QString()),
            v["avatar"].optText()};
}

QList<Guild> readReady(const JsonValue &ready)
{
    QList<Guild> guilds;
    const auto list = ready["d"]["guilds"].items();
    guilds.reserve(qsizetype(list.size()));
    for (const JsonValue &g : list) {
        // The three lists start empty and are filled below, then the finished guild is moved into
        // the result rather than copied.
        Guild guild{g["id"].text(), g["name"].text(), g["icon"].optText(), {}, {}, {}};
        for (const JsonValue &c : g["channels"].items()) {
            guild.channels.append({c["id"].text(), c["name"].text(), c["kind"].text(),
                                   c["position"].integer(), c["parent_id"].optText()});
        }
        for (const JsonValue &r : g["roles"].items()) {
            guild.roles.append({r["id"].text(), r["name"].text(), r["color"].integer(),
                                r["permissions"].text(), r["position"].integer()});
        }
        for (const JsonValue &m : g["members"].items()) {
            Member member{readUser(m["user"]), m["nick"].optText(), {}, m["joined_at"].text()};
            for (const JsonValue &role : m["roles"].items())
                member.roles.append(role.text());
            guild.members.append(std::move(member));
        }
        guilds.append(std::move(guild));
    }
    return guilds;
}

void ReadReady(benchmark::State &state)
{
    const QByteArray bytes = readyDocument();
    for (auto _ : state) {
        // The parsed tree is a temporary that lives until readReady returns, so its release is
        // timed as well.
        QList<Guild> guilds = readReady(JsonValue::parse(bytes));
        benchmark::DoNotOptimize(guilds);
    }
    // Bytes per pass times passes, from which the library reports a throughput.
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["document_MB"] = double(bytes.size()) / (1024 * 1024);
    state.counters["members"] = kGuilds * kMembersPerGuild;
}

} // namespace

BENCHMARK(ReadReady)->Unit(benchmark::kMillisecond);
// This main creates no QCoreApplication; a benchmark added here that needs one would need a main
// of its own.
BENCHMARK_MAIN();
