/*
 * Checks which server ids Servers::expressionsChanged carries as expressions are loaded, refused,
 * updated by an event and dropped with their server. The one spy is never cleared, so each check
 * names the full list of ids told up to that point.
 */
#include "state/workspace_fixture.h"

#include "state/store/servers.h"

#include "support/outcome.h"

#include <QSignalSpy>

namespace tarvolin {

namespace {

using ServerExpressions = WorkspaceFixture;

QStringList guildsOf(const QSignalSpy &spy)
{
    QStringList ids;
    // One id for each emission, in order and with repeats, so a signal sent twice shows up.
    for (const QList<QVariant> &call : spy)
        ids << call.at(0).toString();
    return ids;
}

// The expression pages follow this signal alone, so each change of a server's expressions must
// name that server, and nothing else may.
TEST_F(ServerExpressions, TellTheServerWhoseExpressionsChanged)
{
    ready();
    QSignalSpy told(&store->servers(), &Servers::expressionsChanged);
    backend.on("GET", "/api/v1/guilds/20/expressions", FakeReply::json(200, R"({"emojis":[]})"));
    runTask(store->servers().loadExpressions("20"));
    EXPECT_EQ(guildsOf(told), QStringList{"20"});
    runTask(store->servers().loadExpressions("20"));   // cached: nothing asked, nothing told
    EXPECT_EQ(guildsOf(told), QStringList{"20"});

    backend.once("GET", "/api/v1/guilds/10/expressions", FakeReply::json(500, R"({"error":"x"})"));
    EXPECT_EQ(outcomeOf(store->servers().loadExpressions("10", true)), Outcome::Refused);
    EXPECT_EQ(guildsOf(told), QStringList{"20"});

    backend.on("GET", "/api/v1/guilds/10/expressions",
               FakeReply::json(200, R"({"emojis":[{"id":"411","name":"wave","url":"https://e.example/1"}]})"));
    // The event names only the server; the new expressions come from the request answered above,
    // hence the wait.
    dispatch("GUILD_EXPRESSIONS_UPDATE", R"({"guild_id":"10"})");
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(guildsOf(told), (QStringList{"20", "10"}));

    dispatch("GUILD_DELETE", R"({"guild_id":"20"})");
    dispatch("GUILD_DELETE", R"({"guild_id":"20"})");   // already forgotten
    // Gives a wrongly repeated signal time to arrive before the count is checked.
    settle();
    EXPECT_EQ(guildsOf(told), (QStringList{"20", "10", "20"}));
}

} // namespace

} // namespace tarvolin
