// The dev server's download host read through the client's own update check and notes reader.
#include "dev_server.h"

#include "state/updates/release_notes.h"
#include "state/updates/updater.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

TEST(DevReleases, OfferANewerReleaseOnlyWhenAsked)
{
    DevServer server(0, [](const QString &) {});
    EXPECT_EQ(runTask(checkRelease(server.baseUrl())).check, ReleaseCheck::Current);

    server.serveReleases(true);
    const ReleaseAnswer answer = runTask(checkRelease(server.baseUrl()));
    EXPECT_EQ(answer.check, ReleaseCheck::Newer);
    ASSERT_TRUE(answer.release);
    EXPECT_EQ(answer.release->uri.path(), "/download/Tarvolin-Setup-0.4.0.exe");

    Changes changes;
    const QList<VersionNotes> list = runTask(changes.load(server.baseUrl()));
    ASSERT_GE(list.size(), 2);
    EXPECT_EQ(list[1].version, "0.3.3");
    EXPECT_EQ(list[1].inLanguage("ru").title, "Голос чище");
}

} // namespace

} // namespace tarvolin
