/*
 * Checks what happens when a server's members or expressions are asked for again, or changed,
 * while a load of them is under way. A delayed one-time reply keeps the first load open, and the
 * standing reply with other contents answers whatever follows. The list at the end therefore tells
 * which load came last, and the number of requests tells how many ran. Requests made meanwhile are
 * gathered into one further load, and a failed load leaves the cached list alone.
 */
#include "state/workspace_fixture.h"

#include "api/api_error.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"

#include "support/outcome.h"

namespace tarvolin {

namespace {

class WorkspaceLoaders : public WorkspaceFixture
{
protected:
    QList<FakeRequest> asked(const QByteArray &what) const
    {
        return backend.requestsTo("GET", "/api/v1/guilds/10/" + what);
    }
    QStringList memberIds() const
    {
        QStringList ids;
        const QList<Member> *members = store->servers().membersOf("10");
        // membersOf() gives null for a server whose members are not held, which reads as an empty
        // list here.
        for (const Member &m : members ? *members : QList<Member>())
            ids << m.accountId.text();
        return ids;
    }
};

TEST_F(WorkspaceLoaders, RefreshesAskedDuringAMemberLoadMakeOneMore)
{
    ready();
    ASSERT_EQ(asked("members").size(), 1);
    backend.once("GET", "/api/v1/guilds/10/members",
                 FakeReply::json(200, "[" + memberJson("2", "Two") + "]").delayed(200ms));
    backend.on("GET", "/api/v1/guilds/10/members",
               FakeReply::json(200, "[" + memberJson("3", "Three") + "]"));
    // The second argument asks for a load even though READY's list is cached; without it, as at
    // the end of this test, the cache is enough.
    auto running = store->servers().loadMembers("10", true);
    for (int i = 0; i < 3; ++i)
        runTask(store->servers().loadMembers("10", true));   // each returns at once
    runTask(std::move(running));
    // The further load can outlast the task that ran first, so its list is waited for.
    ASSERT_TRUE(waitUntil([&] { return memberIds() == QStringList{"3"}; }));
    settle();
    // READY's request, the delayed one, and a single one for all three refreshes.
    EXPECT_EQ(asked("members").size(), 3);
    runTask(store->servers().loadMembers("10"));   // cached: no request
    EXPECT_EQ(asked("members").size(), 3);
}

TEST_F(WorkspaceLoaders, ExpressionChangeDuringALoadIsLoadedAfterIt)
{
    ready();
    // The running load brings no emoji and the one after it brings one, so a size of 1 shows that
    // the later load took place.
    backend.once("GET", "/api/v1/guilds/10/expressions",
                 FakeReply::json(200, R"({"emojis":[]})").delayed(200ms));
    backend.on("GET", "/api/v1/guilds/10/expressions",
               FakeReply::json(200, R"({"emojis":[{"id":"411","name":"wave","url":"https://e.example/1"}]})"));
    auto running = store->servers().loadExpressions("10", true);
    dispatch("GUILD_EXPRESSIONS_UPDATE", R"({"guild_id":"10"})");
    dispatch("GUILD_EXPRESSIONS_UPDATE", R"({"guild_id":"10"})");
    runTask(std::move(running));
    ASSERT_TRUE(waitUntil([&] { return store->servers().expressions().find("10")->emojis.size() == 1; }));
    settle();
    EXPECT_EQ(asked("expressions").size(), 3);   // READY's, the running one and one after it
}

// A write that lands while a load runs must not leave the list from before it.
TEST_F(WorkspaceLoaders, WriteDuringALoadEndsWithTheListAfterIt)
{
    ready();
    // This reply still lists 411 although the deletion is finished before it arrives, as when the
    // server read its list before the write.
    backend.once("GET", "/api/v1/guilds/10/expressions",
                 FakeReply::json(200, R"({"emojis":[{"id":"411","name":"wave","url":"https://e.example/1"}]})")
                     .delayed(200ms));
    backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, R"({"emojis":[]})"));
    backend.on("DELETE", "/api/v1/guilds/10/emojis/411", FakeReply::raw(204));
    auto running = store->servers().loadExpressions("10", true);
    runTask(store->admin().deleteEmoji("10", "411"));
    runTask(std::move(running));
    ASSERT_TRUE(waitUntil([&] { return store->servers().expressions().find("10")->emojis.isEmpty(); }));
    settle();
    // Checked again because the wait ends as soon as the list is empty, and an old list arriving
    // later would bring 411 back.
    EXPECT_TRUE(store->servers().expressions().find("10")->emojis.isEmpty());
}

TEST_F(WorkspaceLoaders, FailedLoadsKeepTheCacheAndPassTheErrorOn)
{
    ready();
    backend.once("GET", "/api/v1/guilds/10/members", FakeReply::json(500, R"({"error":"x"})"));
    // An array where an object is expected.
    backend.once("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, "[]"));
    EXPECT_EQ(outcomeOf(store->servers().loadMembers("10", true)), Outcome::Refused);
    EXPECT_EQ(outcomeOf(store->servers().loadExpressions("10", true)), Outcome::Malformed);
    EXPECT_EQ(memberIds(), QStringList{"1"});
    EXPECT_TRUE(store->servers().expressions().contains("10"));
    // Nothing is left marked as loading.
    EXPECT_EQ(outcomeOf(store->servers().loadMembers("10", true)), Outcome::Ok);
    // READY's, the failed one and this last one. Had the failure left the load marked as running,
    // the last call would have returned without a request.
    EXPECT_EQ(asked("members").size(), 3);
}

} // namespace

} // namespace tarvolin
