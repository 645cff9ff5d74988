// From the READY of a large account (500 servers) to the shell's first painted frame with the
// rail filled, offscreen: the first such step of a process beside warm ones, and beside the READY
// applied to a store alone in the same run; and what one typing notice, one presence change and
// one speaking change cost the shown shell of that account.
#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/members/members_panel.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_body.h"
#include "ui/sidebars/painted_rows.h"
#include "ui/sidebars/sidebar_list.h"

#include "support/async.h"
#include "support/fake_backend.h"

#include "large_account.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

namespace {

GatewayEvent readyEvent(const std::string &text)
{
    return {QStringLiteral("READY"), JsonValue::parse(QByteArrayView(text.data(), qsizetype(text.size())))};
}

// A session signed in to a server that answers only who the account is; both measures run on
// it, so that the same requests start in the same way.
struct SignedIn
{
    SignedIn()
    {
        backend.on("GET", "/api/v1/me",
                   FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online"})"));
        runTask(session.restore(), 2000);
    }

    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>(
        QHash<QString, QString>{{Session::kTokenKey, QStringLiteral("token")}});
    QTemporaryDir folder;
    Preferences preferences{secrets, folder.path()};
    Session session{api, secrets};
};

std::unique_ptr<Shell> shownShell(SignedIn &signedIn)
{
    auto shell = std::make_unique<Shell>(signedIn.session, signedIn.preferences, ShellSeams{.push = nullptr});
    shell->resize(1280, 800);
    shell->show();
    QCoreApplication::processEvents();
    return shell;
}

// One READY into a shown shell: the READY applied with the shell's layout on its notification,
// and the paint of the frame after it.
struct ShellFrameStep
{
    qint64 readyNs = 0;
    qint64 frameNs = 0;
};

ShellFrameStep readyInto(Shell &shell, const GatewayEvent &event)
{
    ShellFrameStep step;
    QElapsedTimer clock;
    clock.start();
    Q_EMIT shell.gateway().event(event);
    step.readyNs = clock.nsecsElapsed();
    const QPixmap frame = shell.grab();
    benchmark::DoNotOptimize(frame.cacheKey());
    step.frameNs = clock.nsecsElapsed() - step.readyNs;
    return step;
}

void closeShell(std::unique_ptr<Shell> &shell)
{
    shell.reset();
    QCoreApplication::processEvents();
}

// The same step as the first READY of a fresh process meets it (its code not yet run, the heap
// not yet grown), beside warm steps of the same process: the real start pays the first. Registered
// first and measured once per process, since no benchmark before it may have run the step; the
// pages freed while the READY's text was built are given back, so that the store takes fresh ones
// as the client's does.
void firstReadyToShellFrame(benchmark::State &state)
{
    static bool measured = false;
    if (std::exchange(measured, true)) {
        state.SkipWithError("measures only once per process");
        return;
    }
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    SignedIn signedIn;
    constexpr int kWarmSteps = 5;
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = shownShell(signedIn);
        malloc_trim(0);
        state.ResumeTiming();
        const ShellFrameStep first = readyInto(*shell, event);
        state.PauseTiming();
        closeShell(shell);
        qint64 warmNs = 0;
        for (int step = 0; step < kWarmSteps; ++step) {
            shell = shownShell(signedIn);
            const ShellFrameStep warm = readyInto(*shell, event);
            warmNs += warm.readyNs + warm.frameNs;
            closeShell(shell);
        }
        const double firstMs = double(first.readyNs + first.frameNs) / 1e6;
        const double warmMs = double(warmNs) / 1e6 / kWarmSteps;
        state.counters["first_ms"] = firstMs;
        state.counters["warm_ms"] = warmMs;
        state.counters["first_x_warm"] = firstMs / warmMs;
        state.ResumeTiming();
    }
}
BENCHMARK(firstReadyToShellFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void readyToStore(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    SignedIn signedIn;
    Gateway gateway(signedIn.api.gateway(), QStringLiteral("token"));
    std::optional<Workspace> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(signedIn.api, gateway, *signedIn.session.me(), signedIn.preferences);
        state.ResumeTiming();
        Q_EMIT gateway.event(event);
        benchmark::DoNotOptimize(store->servers().guilds().size());
        state.PauseTiming();
        QCoreApplication::processEvents();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(readyToStore)->Unit(benchmark::kMillisecond);

void readyToShellFrame(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    SignedIn signedIn;
    qsizetype railItems = 0;
    ShellFrameStep sum;
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = shownShell(signedIn);
        state.ResumeTiming();
        const ShellFrameStep step = readyInto(*shell, event);
        state.PauseTiming();
        sum.readyNs += step.readyNs;
        sum.frameNs += step.frameNs;
        railItems = shell->body().rail()->items().size();
        closeShell(shell);
        state.ResumeTiming();
    }
    state.counters["rail_items"] = double(railItems);
    state.counters["ready_ms"] = double(sum.readyNs) / 1e6 / double(state.iterations());
    state.counters["paint_ms"] = double(sum.frameNs) / 1e6 / double(state.iterations());
}
BENCHMARK(readyToShellFrame)->Unit(benchmark::kMillisecond);

// What every later notification of the store costs the rail of that account: reading its items
// again.
void railRefresh(benchmark::State &state)
{
    const std::string text = large_account::ready();
    const GatewayEvent event = readyEvent(text);
    SignedIn signedIn;
    Shell shell(signedIn.session, signedIn.preferences, ShellSeams{.push = nullptr});
    shell.resize(1280, 800);
    Q_EMIT shell.gateway().event(event);
    Rail &rail = *shell.body().rail();
    for (auto _ : state) {
        rail.refresh();
        benchmark::DoNotOptimize(rail.items().size());
    }
}
BENCHMARK(railRefresh)->Unit(benchmark::kMillisecond);


// An engine sitting in the first server's voice channel with the four people the READY puts
// there; a benchmark switches who speaks.
class SittingVoice : public VoiceEngine
{
public:
    QCoro::Task<> join(QString) override { co_return; }
    void leave() override {}
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override
    {
        if (channelId != kRoom)
            return std::nullopt;
        return QStringList{QStringLiteral("100000000"), QStringLiteral("100000001"),
                           QStringLiteral("100000002"), QStringLiteral("100000003")};
    }
    void active() override {}
    VoicePhase phase() const override { return VoicePhase::Connected; }
    std::optional<QString> channelId() const override { return kRoom; }
    void dispose() override {}
    QSet<QString> speaking() const override { return m_speaking; }

    void toggleSpeaking(const QString &accountId)
    {
        if (!m_speaking.remove(accountId))
            m_speaking.insert(accountId);
        Q_EMIT speakingChanged({accountId});
    }

    static inline const QString kRoom = QStringLiteral("10000005");

private:
    QSet<QString> m_speaking;
};

class SittingVoiceMaker : public VoiceEngineMaker
{
public:
    std::unique_ptr<VoiceEngine> make(Api &, Gateway &, Preferences &, Sounds &) override
    {
        return std::make_unique<SittingVoice>();
    }
};

// The rows the shell's painted lists and its rail held before an event; a list whose rows were
// made again holds them in new storage. Rows updated in place are counted apart.
class RowsRebuilt
{
public:
    explicit RowsRebuilt(Shell &shell) : m_shell(shell)
    {
        for (const auto &[address, size] : now())
            m_before.insert(address, size);
        for (PaintedRows *list : m_shell.findChildren<PaintedRows *>()) {
            m_updates.append(QObject::connect(list, &PaintedRows::rowsUpdated, list,
                                              [this](const QList<int> &rows) { m_updated += rows.size(); }));
        }
    }
    ~RowsRebuilt()
    {
        for (const QMetaObject::Connection &update : std::as_const(m_updates))
            QObject::disconnect(update);
    }
    RowsRebuilt(const RowsRebuilt &) = delete;
    RowsRebuilt &operator=(const RowsRebuilt &) = delete;

    qsizetype updated() const { return m_updated; }

    qsizetype count() const
    {
        qsizetype rebuilt = 0;
        for (const auto &[address, size] : now()) {
            if (!m_before.contains(address))
                rebuilt += size;
        }
        return rebuilt;
    }

private:
    QList<std::pair<const void *, qsizetype>> now() const
    {
        QList<std::pair<const void *, qsizetype>> lists;
        for (const SidebarList *list : m_shell.findChildren<SidebarList *>())
            lists.append({list->rows().constData(), list->rows().size()});
        for (const MemberListView *view : m_shell.findChildren<MemberListView *>())
            lists.append({view->held().constData(), view->held().size()});
        const auto &items = m_shell.body().rail()->items();
        lists.append({items.constData(), items.size()});
        return lists;
    }

    Shell &m_shell;
    QHash<const void *, qsizetype> m_before;
    QList<QMetaObject::Connection> m_updates;
    qsizetype m_updated = 0;
};

// The shell of the large account on the first server's first text channel, with the engine in
// that server's voice channel.
struct ShownShell
{
    ShownShell()
        : shell(signedIn.session, signedIn.preferences,
                ShellSeams{.voice = std::make_shared<SittingVoiceMaker>(), .push = nullptr})
    {
        const std::string text = large_account::ready();
        shell.resize(1280, 800);
        shell.show();
        Q_EMIT shell.gateway().event(readyEvent(text));
        Workspace::Batch batch(shell.workspace());
        shell.workspace().place().openGuild(QStringLiteral("1000"));
        shell.workspace().place().openChannel(QStringLiteral("10000001"));
    }

    SittingVoice &voice() { return static_cast<SittingVoice &>(*shell.voice()); }

    SignedIn signedIn;
    Shell shell;
};

// Runs one change per iteration with the events it posts, and counts the rows made again and
// those updated in place.
template<typename Change>
void eachChange(benchmark::State &state, ShownShell &shown, Change change)
{
    QCoreApplication::processEvents();
    qsizetype rebuilt = 0;
    qsizetype updated = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<RowsRebuilt> rows(std::in_place, shown.shell);
        state.ResumeTiming();
        change(round++);
        QCoreApplication::processEvents();
        state.PauseTiming();
        rebuilt += rows->count();
        updated += rows->updated();
        rows.reset();
        state.ResumeTiming();
    }
    state.counters["rows_rebuilt"] = double(rebuilt) / double(state.iterations());
    state.counters["rows_updated"] = double(updated) / double(state.iterations());
}

GatewayEvent eventOf(const QString &type, const QByteArray &json)
{
    return {type, JsonValue::parse(json)};
}

void typingInShell(benchmark::State &state)
{
    ShownShell shown;
    eachChange(state, shown, [&](int round) {
        Q_EMIT shown.shell.gateway().event(eventOf(
            QStringLiteral("TYPING_START"),
            QByteArray(R"({"channel_id":"10000001","account_id":")") + QByteArray::number(100000010 + round % 50)
                + R"("})"));
    });
}
BENCHMARK(typingInShell)->Unit(benchmark::kMillisecond);

void presenceInShell(benchmark::State &state)
{
    ShownShell shown;
    eachChange(state, shown, [&](int round) {
        Q_EMIT shown.shell.gateway().event(
            eventOf(QStringLiteral("PRESENCE_UPDATE"), QByteArray(R"({"account_id":"100000002","status":")")
                                                           + (round % 2 ? "online" : "busy") + R"("})"));
    });
}
BENCHMARK(presenceInShell)->Unit(benchmark::kMillisecond);

void speakingInShell(benchmark::State &state)
{
    ShownShell shown;
    eachChange(state, shown, [&](int) { shown.voice().toggleSpeaking(QStringLiteral("100000001")); });
}
BENCHMARK(speakingInShell)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace tarvolin
