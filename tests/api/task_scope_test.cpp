/*
 * Checks who owns a running request and what becomes of it when the owner lets go. Tasks are
 * started in a TaskScope or a TaskSlot against a fake backend, and a wrapper coroutine writes how
 * each recorded one ended into a shared End that the test can poll. Cancelling a request in flight
 * does not resume its coroutine there and then: the event loop does so later, with Cancelled.
 * Tests therefore wait until the server has the request, cancel, and then spin the loop until the
 * end shows.
 */
#include "api/api.h"
#include "api/errors.h"
#include "api/task_scope.h"

#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QPointer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// How an owned task came out.
enum class End { Running, Done, Cancelled, Failed };

// gtest finds this by the type of its argument and prints the name in failure messages. The names
// are indexed by value, so they must stay in the order of the enumerators.
void PrintTo(End end, std::ostream *out)
{
    static const char *const names[] = {"Running", "Done", "Cancelled", "Failed"};
    *out << names[static_cast<int>(end)];
}

// Awaits `request` and records how it ended.
QCoro::Task<> recorded(QCoro::Task<> request, std::shared_ptr<End> end)
{
    // Cancelled has its own handler ahead of the general one, which is what keeps it from being
    // recorded as a failure.
    try {
        co_await std::move(request);
        *end = End::Done;
    } catch (const Cancelled &) {
        *end = End::Cancelled;
        // Passed on, so that the scope still learns how its task ended and can decide what to log.
        throw;
    } catch (...) {
        *end = End::Failed;
        throw;
    }
}

// The path is taken by value, so the coroutine keeps its own copy across the wait. The Api is a
// reference and has to outlive the task.
QCoro::Task<> fetch(Api &api, QString path)
{
    co_await api.get(path);
}

class TaskScopeFixture : public testing::Test
{
protected:
    TaskScopeFixture()
    {
        api.setLimits({.head = 2s, .upload = 2s});
        backend.on("GET", "/api/v1/slow", FakeReply::silent());
        backend.on("GET", "/api/v1/fast", FakeReply::json(200, "{}"));
        // An upload is given a whole URL, so this path lacks the "/api/v1" that comes before the
        // paths given to get.
        backend.on("PUT", "/bucket/slot", FakeReply::silent());
    }

    // Starts `request` in `scope`, recorded.
    template<typename Scope>
    std::shared_ptr<End> start(Scope &scope, std::function<QCoro::Task<>()> request)
    {
        // Shared with the coroutine, which may still write to it after the scope is gone.
        auto end = std::make_shared<End>(End::Running);
        // Capturing by reference works because the scope calls this lambda before start returns,
        // and the lambda is no coroutine itself: recorded takes its own copy of the pointer.
        scope.start([&] { return recorded(request(), end); }, QStringLiteral("test: task"));
        return end;
    }

    std::function<QCoro::Task<>()> get(QString path)
    {
        return [this, path] { return fetch(api, path); };
    }

    FakeBackend backend;
    // Declared after the backend whose address it takes, so it is built later and destroyed first.
    Api api{backend.baseUrl(), std::nullopt};
};

// Every way a scope lets go of its task aborts the request in flight; the task resumes only
// from the event loop, with Cancelled.
struct CancelCase
{
    const char *name;
    // A function and not a task, because the table is built before there is an Api or a backend to
    // ask.
    std::function<QCoro::Task<>(Api &, const QUrl &)> request;
    // Gets the optional and not the scope, so that a case can destroy the scope with reset().
    std::function<void(std::optional<TaskScope> &)> cancel;
};

const CancelCase kCancels[] = {
    {"get_cancel_all", [](Api &api, const QUrl &) { return fetch(api, "/slow"); },
     [](std::optional<TaskScope> &scope) { scope->cancelAll(); }},
    {"get_scope_goes", [](Api &api, const QUrl &) { return fetch(api, "/slow"); },
     [](std::optional<TaskScope> &scope) { scope.reset(); }},
    {"upload_cancel_all",
     [](Api &api, const QUrl &base) {
         return api.upload(base.resolved(QUrl("/bucket/slot")), "bytes");
     },
     [](std::optional<TaskScope> &scope) { scope->cancelAll(); }},
    {"upload_scope_goes",
     [](Api &api, const QUrl &base) {
         return api.upload(base.resolved(QUrl("/bucket/slot")), "bytes");
     },
     [](std::optional<TaskScope> &scope) { scope.reset(); }},
};

class TaskScopeCancels : public TaskScopeFixture, public testing::WithParamInterface<CancelCase>
{};

TEST_P(TaskScopeCancels, AbortTheRequestInFlight)
{
    std::optional<TaskScope> scope(std::in_place);
    const auto end = start(*scope, [this] { return GetParam().request(api, backend.baseUrl()); });
    // The request must have reached the server first; otherwise there would be nothing in flight
    // for it to count as abandoned.
    ASSERT_TRUE(backend.waitForRequests(1));
    GetParam().cancel(scope);
    // Has to follow the cancel with no turn of the event loop between them: it shows that the task
    // was not resumed inside the call.
    EXPECT_EQ(*end, End::Running);
    EXPECT_TRUE(waitUntil([&] { return *end == End::Cancelled; }));
    EXPECT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(TaskScope, TaskScopeCancels, testing::ValuesIn(kCancels), CaseName());

// The second request is made after a wait, when the coroutine is resumed by the event loop and no
// longer runs inside scope.start.
QCoro::Task<> twoRequests(Api &api)
{
    co_await api.get("/fast");
    co_await api.get("/slow");
}

TEST_F(TaskScopeFixture, RequestsAfterTheFirstWaitBelongToTheTaskToo)
{
    TaskScope scope;
    const auto end = start(scope, [this] { return twoRequests(api); });
    ASSERT_TRUE(backend.waitForRequests(2));
    // Between its steps the task must leave no current token behind, or requests from other code
    // could be taken for its own.
    EXPECT_EQ(TaskToken::current(), nullptr);
    scope.cancelAll();
    EXPECT_TRUE(waitUntil([&] { return *end == End::Cancelled; }));
    EXPECT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
}

TEST_F(TaskScopeFixture, CancellingOneScopeLeavesOtherWorkAlone)
{
    // The delay keeps both of these requests open while the first scope is cancelled.
    backend.on("GET", "/api/v1/later", FakeReply::json(200, "{}").delayed(100ms));
    TaskScope first;
    TaskScope second;
    const auto cancelled = start(first, get("/slow"));
    const auto owned = start(second, get("/later"));
    const auto unowned = std::make_shared<End>(End::Running);
    auto running = recorded(fetch(api, "/later"), unowned);
    ASSERT_TRUE(backend.waitForRequests(3));
    first.cancelAll();
    EXPECT_TRUE(waitUntil([&] { return *owned == End::Done && *unowned == End::Done; }));
    EXPECT_EQ(*cancelled, End::Cancelled);
    EXPECT_EQ(backend.abandoned(), 1);
}

TEST_F(TaskScopeFixture, ACancelledTaskSendsNothingMore)
{
    TaskScope scope;
    auto end = std::make_shared<End>(End::Running);
    scope.start(
        [&] {
            // Cancels while the task is still being made, so the request meets a cancelled scope
            // before anything is sent. The end is then known as soon as start returns, without the
            // event loop.
            scope.cancelAll();
            return recorded(fetch(api, "/fast"), end);
        },
        QStringLiteral("test: task"));
    EXPECT_EQ(*end, End::Cancelled);
    EXPECT_FALSE(backend.waitForRequests(1, 100));
}

TEST_F(TaskScopeFixture, ANewTaskInASlotCancelsTheOneBefore)
{
    TaskSlot slot;
    const auto first = start(slot, get("/slow"));
    ASSERT_TRUE(backend.waitForRequests(1));
    const auto second = start(slot, get("/fast"));
    EXPECT_TRUE(waitUntil([&] { return *second == End::Done; }));
    EXPECT_EQ(*first, End::Cancelled);
    EXPECT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
}

// Starts a load and sets `loaded` when its answer comes; owns the task.
class Loader : public QObject
{
public:
    Loader(Api &api, std::shared_ptr<bool> ended) : m_api(api), m_ended(std::move(ended)) {}
    void start()
    {
        m_tasks.start([this] { return load(); }, QStringLiteral("test: load"));
    }
    bool loaded = false;

private:
    QCoro::Task<> load()
    {
        // Runs however the coroutine ends, by return or by Cancelled, and holds its own copy of
        // the pointer because the Loader may be gone by then.
        const auto end = qScopeGuard([ended = m_ended] { *ended = true; });
        // Becomes null when the Loader is destroyed, so it is checked after the wait and before a
        // member is touched.
        QPointer self(this);
        co_await m_api.get("/slow");
        if (!self)
            co_return;
        loaded = true;
    }

    Api &m_api;
    std::shared_ptr<bool> m_ended;
    // Declared last and so destroyed first: the task is let go while the other members still
    // exist.
    TaskScope m_tasks;
};

TEST_F(TaskScopeFixture, AnOwnerDestroyedMidRequestEndsItsTask)
{
    const auto ended = std::make_shared<bool>(false);
    auto *loader = new Loader(api, ended);
    loader->start();
    ASSERT_TRUE(backend.waitForRequests(1));
    delete loader;
    // Nothing of the task runs inside the owner's destructor.
    EXPECT_FALSE(*ended);
    EXPECT_TRUE(waitUntil([&] { return *ended; }));
    EXPECT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
}

// A cancelled task is no failure: the log stays quiet, while a refused one still speaks.
QStringList *gLogged = nullptr;

// Qt takes a plain function pointer here, which cannot capture, so the list is reached through a
// global.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    gLogged->append(message);
}

TEST_F(TaskScopeFixture, OnlyFailuresAreLogged)
{
    QStringList logged;
    gLogged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    // Declared after the list, so the old handler is back before the list goes away.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    TaskScope scope;
    const auto cancelled = start(scope, get("/slow"));
    // No reply is set for this path, so the request fails by itself and gives the one line the log
    // must hold.
    const auto refused = start(scope, get("/missing"));
    ASSERT_TRUE(backend.waitForRequests(2));
    ASSERT_TRUE(waitUntil([&] { return *refused == End::Failed; }));
    scope.cancelAll();
    ASSERT_TRUE(waitUntil([&] { return *cancelled == End::Cancelled; }));
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.first().startsWith("test: task failed")) << logged.first().toStdString();
}

}   // namespace

} // namespace tarvolin
