// The painted sidebars over a large server: the member list of one channel with 5,000 members
// (mixed presences, 40 roles) — building its rows once the member list has loaded, and painting
// one scrolled frame — and the channel sidebar of a server with 500 channels: building its rows
// and painting one frame, offscreen; and one presence change of a member with that member list
// shown, beside the same change with no list; and at home among 2,000 conversations, one presence
// change of the person of a conversation with the home sidebar shown and without it.
#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/session/session.h"
#include "state/store/workspace.h"
#include "ui/members/member_rows.h"
#include "ui/members/members_panel.h"
#include "ui/sidebars/channel_rows.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/sidebar_list.h"

#include "large_account.h"
#include "support/async.h"
#include "ui/offered_actions.h"
#include "support/fake_backend.h"

#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace tarvolin {

namespace {

constexpr int kMembers = 5000;
constexpr int kRoles = 40;
constexpr int kChannels = 500;
const char *const kStatuses[] = {"online", "idle", "busy", "online", "offline"};

std::string guildJson()
{
    std::string json = R"({"guild":{"id":"7","name":"Big","owner_id":"1000"},"member_count":5000,)"
                       R"("permissions":["invite","manageChannels","moveMembers"],"roles":[)";
    for (int r = 0; r < kRoles; ++r) {
        json += r ? "," : "";
        json += R"({"id":")" + std::to_string(700 + r) + R"(","name":"Role )" + std::to_string(r)
                + R"(","position":)" + std::to_string(r) + R"(,"permissions":[],"color":)"
                + std::to_string(0x112233 * (r + 1) % 0xffffff) + (r == kRoles - 1 ? R"(,"everyone":true})" : "}");
    }
    json += R"(],"channels":[)";
    for (int c = 0; c < kChannels; ++c) {
        const bool category = c % 25 == 0;
        const bool voice = !category && c % 10 == 0;
        json += c ? "," : "";
        json += R"({"id":")" + std::to_string(10000 + c) + R"(","name":"channel-)" + std::to_string(c)
                + R"(","kind":")" + (category ? "category" : voice ? "voice" : "text") + R"(","position":)"
                + std::to_string(c)
                + (category ? std::string() : R"(,"parent_id":")" + std::to_string(10000 + c / 25 * 25) + R"(")")
                + (c == 1 ? R"(,"private":true,"see":["705","706","739"])" : "")
                + R"(,"last_message_id":")" + std::to_string(500 + c % 7) + R"(","last_read_id":"500"})";
    }
    json += R"(],"voice_states":[)";
    for (int v = 0; v < 200; ++v) {
        json += v ? "," : "";
        json += R"({"guild_id":"7","account_id":")" + std::to_string(1000 + v) + R"(","channel_id":")"
                + std::to_string(10000 + (v % 50) * 10 + (v % 50 % 5 == 0 ? 10 : 0)) + R"(","self_mute":)"
                + (v % 3 ? "false" : "true") + "}";
    }
    return json + "]}";
}

std::string readyJson()
{
    std::string json = R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
                       R"("guilds":[)" + guildJson() + R"(],"private_channels":[],"relationships":[],"presences":[)";
    for (int m = 0; m < kMembers; ++m) {
        json += m ? "," : "";
        json += R"({"account_id":")" + std::to_string(1000 + m) + R"(","status":")"
                + kStatuses[m % std::size(kStatuses)] + R"(")"
                + (m % 4 == 0 ? R"(,"activity":"Copper Marches")" : "") + "}";
    }
    return json + "]}";
}

QByteArray membersJson()
{
    std::string json = "[";
    for (int m = 0; m < kMembers; ++m) {
        json += m ? "," : "";
        json += R"({"account_id":")" + std::to_string(1000 + m) + R"(","username":"user)" + std::to_string(m)
                + R"(","display_name":")" + (m % 3 ? "Player " : "игрок ") + std::to_string((m * 7919) % kMembers)
                + R"(","role_ids":[")" + std::to_string(700 + m % kRoles) + R"(",")"
                + std::to_string(700 + (m * 3) % kRoles) + R"("]})";
    }
    return QByteArray::fromStdString(json + "]");
}

// A store signed in to a server that answers every read, with `ready` applied.
struct SignedInStore
{
    explicit SignedInStore(const std::string &ready, QByteArray members = "[]")
    {
        backend.setFallback([members = std::move(members)](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.endsWith("/members"))
                return FakeReply::json(200, members);
            if (request.path.endsWith("/expressions"))
                return FakeReply::json(200, "{}");
            return request.method == "GET" ? FakeReply::json(200, "[]") : FakeReply::raw(204);
        });
        Q_EMIT gateway.event({QStringLiteral("READY"), JsonValue::parse(QByteArrayView(ready.data(), qsizetype(ready.size())))});
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    QTemporaryDir folder;
    Preferences preferences{secrets, folder.path()};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    Workspace store{api, gateway, Me{.id = QStringLiteral("1"), .displayName = QStringLiteral("Me")}, preferences};
    OfferedActions actions;
};

// Signed in to one big server, opened on a text channel, with its member list loaded.
struct BigServer : SignedInStore
{
    BigServer() : SignedInStore(readyJson(), membersJson())
    {
        store.place().openGuild(QStringLiteral("7"));
        store.place().openChannel(QStringLiteral("10002"));
        waitUntil([&] { return store.servers().membersOf(QStringLiteral("7")) != nullptr; }, 5000);
    }
};

BigServer &bigServer()
{
    static BigServer server;
    return server;
}

// Paints the widget's viewport into a pixmap once per iteration.
void paintFrames(benchmark::State &state, QAbstractScrollArea &view)
{
    QPixmap frame(view.viewport()->size());
    for (auto _ : state) {
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame);
    }
}

void memberRows(benchmark::State &state)
{
    BigServer &server = bigServer();
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<QList<MemberRow>> built = member_rows::build(server.store);
        rows = built ? built->size() : 0;
        benchmark::DoNotOptimize(built);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(memberRows)->Unit(benchmark::kMillisecond);

// Shows the member list at its benchmark size and lets it settle.
void show(MembersPanel &panel)
{
    panel.resize(240, 900);
    panel.show();
    QCoreApplication::processEvents();
}

void memberFrame(benchmark::State &state)
{
    BigServer &server = bigServer();
    MembersPanel panel(server.store, server.actions);
    show(panel);
    QScrollBar *bar = panel.view()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    paintFrames(state, *panel.view());
}
BENCHMARK(memberFrame)->Unit(benchmark::kMillisecond);

void sidebarRows(benchmark::State &state)
{
    BigServer &server = bigServer();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<SidebarRow> built = channel_rows::build(server.store, nullptr, server.actions.sidebar());
        rows = built.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(sidebarRows)->Unit(benchmark::kMillisecond);

void sidebarFrame(benchmark::State &state)
{
    BigServer &server = bigServer();
    ChannelSidebar sidebar(server.store, nullptr, {}, server.actions.sidebar());
    sidebar.resize(280, 900);
    sidebar.show();
    QCoreApplication::processEvents();
    QScrollBar *bar = sidebar.list()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    paintFrames(state, *sidebar.list());
}
BENCHMARK(sidebarFrame)->Unit(benchmark::kMillisecond);

// One member's presence flips each iteration: 0, between two online states; 1, between online
// and offline, which moves the member between the groups; 2, the same for the member at the top
// of the list, so that the rows in view move.
void presenceChange(benchmark::State &state)
{
    BigServer &server = bigServer();
    const int kind = int(state.range(0));
    const QByteArray accountId = kind == 2 ? member_rows::build(server.store)->value(1).accountId.text().toLatin1()
                                           : QByteArrayLiteral("1003");
    const char *const other = kind == 0 ? "busy" : "offline";
    int round = 0;
    for (auto _ : state) {
        const QByteArray json = R"({"account_id":")" + accountId + R"(","status":")"
                                + (round++ % 2 ? "online" : other) + R"("})";
        Q_EMIT server.gateway.event({QStringLiteral("PRESENCE_UPDATE"), JsonValue::parse(json)});
        QCoreApplication::processEvents();
    }
}

void presenceWithoutList(benchmark::State &state)
{
    presenceChange(state);
}
BENCHMARK(presenceWithoutList)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void presenceWithList(benchmark::State &state)
{
    BigServer &server = bigServer();
    MembersPanel panel(server.store, server.actions);
    show(panel);
    presenceChange(state);
}
BENCHMARK(presenceWithList)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The large account at home, with its 2,000 conversations: one presence change of the person
// of a one-to-one conversation, with no sidebar (0) and with the home sidebar shown (1).
void conversationPresence(benchmark::State &state)
{
    static SignedInStore large(large_account::ready());
    large.store.place().openHome();
    std::optional<HomeSidebar> sidebar;
    if (state.range(0) != 0) {
        sidebar.emplace(large.store, nullptr, std::function<void()>(), large.actions.sidebar());
        sidebar->resize(240, 900);
        sidebar->show();
    }
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        const QByteArray json = QByteArrayLiteral(R"({"account_id":"100000005","status":")")
                                + (round++ % 2 ? "online" : "busy") + R"("})";
        Q_EMIT large.gateway.event({QStringLiteral("PRESENCE_UPDATE"), JsonValue::parse(json)});
        QCoreApplication::processEvents();
    }
}
BENCHMARK(conversationPresence)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

} // namespace tarvolin
