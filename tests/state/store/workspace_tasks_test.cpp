#include "state/workspace_fixture.h"

#include "api/task_scope.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/profile_writes.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QSignalSpy>

namespace tarvolin {

namespace {

// Work of the store that its owner lets go of: the requests are aborted and the store stays as
// it was.
class WorkspaceTasks : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        ready();
        backend.on("GET", "/api/v1/channels/102/messages", FakeReply::silent());
        backend.on("POST", "/api/v1/uploads/image",
                   FakeReply::json(200, R"({"upload_url":")"
                                            + backend.baseUrl().toString().toLatin1()
                                            + R"(/bucket/p1?sig=x","upload_id":"u1"})"));
        backend.on("PUT", "/bucket/p1", FakeReply::silent());
    }

    // Starts `call` in `scope` and waits until the backend holds the request it hangs on.
    void startAndWait(TaskScope &scope, const std::function<QCoro::Task<>()> &call,
                      const QByteArray &method, const QByteArray &path)
    {
        scope.start(call, QStringLiteral("test: task"));
        ASSERT_TRUE(waitUntil([&] { return backend.requestsTo(method, path).size() == 1; }));
    }

    QCoro::Task<> history() { return store->messages().loadHistory("102"); }
    QCoro::Task<> avatar() { return store->profile().setAvatar("jpg"); }
};

TEST_F(WorkspaceTasks, ACancelledHistoryPageChangesNothing)
{
    const QString before = describe();
    QSignalSpy resets(&store->messages(), &Messages::reset);
    const int changesBefore = changes;
    TaskScope scope;
    startAndWait(scope, [this] { return history(); }, "GET", "/api/v1/channels/102/messages");
    scope.cancelAll();
    ASSERT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
    settle();
    EXPECT_EQ(describe(), before);
    EXPECT_FALSE(store->messages().hasList("102"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes, changesBefore);
    // The page is no longer counted as on its way: asking again asks the server again.
    backend.on("GET", "/api/v1/channels/102/messages", FakeReply::json(200, "[]"));
    store->messages().loadHistoryOnce("102");
    EXPECT_TRUE(waitUntil([&] { return store->messages().hasList("102"); }));
}

TEST_F(WorkspaceTasks, ACancelledUploadHandsNothingOver)
{
    const QString before = describe();
    TaskScope scope;
    startAndWait(scope, [this] { return avatar(); }, "PUT", "/bucket/p1");
    scope.cancelAll();
    ASSERT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
    settle();
    EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/me/avatar").isEmpty());
    EXPECT_EQ(describe(), before);
}

// One request serves every caller of People::shared: cancelling the first caller leaves it to
// the others.
TEST_F(WorkspaceTasks, SharedWorkOutlivesACancelledCaller)
{
    backend.on(
        "GET", "/api/v1/people/5",
        FakeReply::json(
            200, R"({"created_at":"2025-01-02T03:04:05Z","mutual_guilds":[],"games":["g1"]})")
            .delayed(100ms));
    TaskScope first;
    first.start([this] { return store->people().shared("5"); }, QStringLiteral("test: first"));
    auto second = store->people().shared("5");
    ASSERT_TRUE(
        waitUntil([&] { return backend.requestsTo("GET", "/api/v1/people/5").size() == 1; }));
    first.cancelAll();
    EXPECT_EQ(runTask(std::move(second)).games, QStringList{"g1"});
    EXPECT_EQ(backend.abandoned(), 0);
}

// The store owns the loads it starts itself; they end with it, and change nothing on their way.
struct StoreEnd
{
    const char *name;
    std::function<void(std::unique_ptr<Workspace> &)> end;
};

const StoreEnd kStoreEnds[] = {
    {"disposed", [](std::unique_ptr<Workspace> &store) { store->dispose(); }},
    {"destroyed", [](std::unique_ptr<Workspace> &store) { store.reset(); }},
};

class WorkspaceTaskEnds : public WorkspaceTasks, public testing::WithParamInterface<StoreEnd>
{};

TEST_P(WorkspaceTaskEnds, AbortTheStoresOwnLoads)
{
    store->messages().loadHistoryOnce("102");
    ASSERT_TRUE(waitUntil(
        [&] { return backend.requestsTo("GET", "/api/v1/channels/102/messages").size() == 1; }));
    const int changesBefore = changes;
    GetParam().end(store);
    ASSERT_TRUE(waitUntil([&] { return backend.abandoned() == 1; }));
    settle();
    EXPECT_EQ(changes, changesBefore);
    if (store) {
        EXPECT_FALSE(store->messages().hasList("102"));
    }
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceTaskEnds, testing::ValuesIn(kStoreEnds), CaseName());

}   // namespace

} // namespace tarvolin
