// The store's GIF client: made on first use for READY's key and kept while the key stays; another
// key or none drops it.
#include "state/preferences/preferences.h"
#include "state/store/gifs.h"
#include "state/workspace_fixture.h"

#include <QPointer>
#include <QRegularExpression>

namespace tarvolin {

TEST_F(WorkspaceFixture, TheGifClientFollowsReadysKey)
{
    ready(readyJson(kGuilds, R"("gif_key":"")"));
    EXPECT_EQ(store->gifs(), nullptr);

    dispatch("READY", readyJson(kGuilds, R"("gif_key":"one")"));
    const QPointer<Klipy> first = store->gifs();
    ASSERT_TRUE(first);
    EXPECT_EQ(store->gifs(), first.data());
    // Its customer id is the account's, made once and kept.
    const QString customer = store->preferences().gifCustomer(u"1"_qs);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A[0-9a-f]{32}\\z")).match(customer).hasMatch());

    dispatch("READY", readyJson(kGuilds, R"("gif_key":"one")"));
    EXPECT_EQ(store->gifs(), first.data());

    dispatch("READY", readyJson(kGuilds, R"("gif_key":"two")"));
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(store->gifs(), nullptr);

    dispatch("READY", readyJson(kGuilds, R"("gif_key":7)"));
    EXPECT_EQ(store->gifs(), nullptr);

    store->dispose();
    EXPECT_EQ(store->gifs(), nullptr);
}

} // namespace tarvolin
