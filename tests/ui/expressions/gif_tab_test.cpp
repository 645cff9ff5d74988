// The GIF tab: its feed's wait, generations, paging and de-duplication against a fake service on
// loopback, the two-column masonry, and what the tab shows.
#include "ui/chat/gif_image.h"
#include "ui/expressions/gif_feed.h"
#include "ui/expressions/gif_masonry.h"
#include "ui/expressions/gif_tab.h"
#include "ui/common/bone.h"

#include "support/async.h"
#include "support/deleted_widgets.h"
#include "support/fake_backend.h"
#include "support/no_way_out.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// One item in the service's format, with a single rendition, "sm" as a GIF. The slug also makes
// the title, so "a" becomes "T a", which the tile's accessible name is checked against. The
// default size is twice as wide as it is tall.
QByteArray gifItem(const QByteArray &slug, int width = 200, int height = 100)
{
    return R"({"type":"gif","slug":")" + slug + R"(","title":"T )" + slug + R"(","file":{"sm":{"gif":{"url":"https://static.klipy.com/)"
           + slug + R"(.gif","width":)" + QByteArray::number(width) + R"(,"height":)" + QByteArray::number(height) + "}}}}";
}

// One page of results. The list sits in a "data" object inside another "data", next to has_next,
// which tells the feed whether to ask for more.
QByteArray gifPage(const QByteArrayList &slugs, bool hasNext = true)
{
    QByteArrayList items;
    for (const QByteArray &slug : slugs)
        items.append(gifItem(slug));
    return R"({"data":{"data":[)" + items.join(',') + R"(],"has_next":)" + (hasNext ? "true" : "false") + "}}";
}

// The "key" in both paths is the client's first argument below, which becomes part of the request
// path. The two must change together.
const QByteArray kTrending = "/api/v1/key/gifs/trending";
const QByteArray kSearch = "/api/v1/key/gifs/search";

QStringList slugsOf(const GifFeed &feed)
{
    QStringList slugs;
    for (const Gif &gif : feed.gifs())
        slugs.append(gif.slug);
    return slugs;
}

// Runs the feed and the tab against a backend on loopback. Members are destroyed in reverse order,
// so the client goes before the backend it talks to, and the network guard goes last.
class GifFeedTest : public testing::Test
{
protected:
    // The tiles' pictures are on the service's host.
    NoWayOutWhileAlive m_noWayOut;

    // Builds the client on first use and returns the same one afterwards, so every feed in a test
    // shares it. The short page limit keeps a missing reply from holding up a test for long.
    Klipy &client()
    {
        if (!m_client) {
            m_client = std::make_unique<Klipy>(
                QStringLiteral("key"), QStringLiteral("us"), QStringLiteral("c"), false,
                KlipySetup{.api = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/"))), .pageLimit = 2s});
        }
        return *m_client;
    }

    // Writes each search as "query/page", such as "cat/1", in the order of arrival, so one
    // comparison shows both what was asked and how often.
    QStringList searched() const
    {
        QStringList queries;
        for (const FakeRequest &request : backend.requestsTo("GET", kSearch))
            queries.append(request.queryItems().queryItemValue(u"q"_qs) + u'/' + request.queryItems().queryItemValue(u"page"_qs));
        return queries;
    }

    // Covers running requests only: a query still waiting to be sent does not count as loading, so
    // this can succeed while isWaiting() holds.
    bool settled(const GifFeed &feed) { return waitUntil([&] { return !feed.isLoading(); }); }

    FakeBackend backend;

private:
    std::unique_ptr<Klipy> m_client;
};

} // namespace

TEST_F(GifFeedTest, QuickChangesLeadToOneSearchForTheLastQuery)
{
    backend.on("GET", kTrending, FakeReply::json(200, gifPage({"t1"})));
    backend.on("GET", kSearch, FakeReply::json(200, gifPage({"c1"})));
    GifFeed feed(client(), QString(), 1h);   // the test ends the wait itself
    feed.start();
    ASSERT_TRUE(settled(feed));
    feed.setQuery(u"c"_qs);
    feed.setQuery(u"ca"_qs);
    feed.setQuery(u"cat"_qs);
    EXPECT_TRUE(feed.isWaiting());
    // query() belongs to the list on show, so it changes when the wait ends and not at each key
    // press.
    EXPECT_EQ(feed.query(), QString());   // still the trending list
    feed.endWait();
    ASSERT_TRUE(settled(feed));
    // "c" and "ca" were replaced during the wait and sent nothing.
    EXPECT_EQ(searched(), QStringList({u"cat/1"_qs}));
    EXPECT_EQ(slugsOf(feed), QStringList({u"c1"_qs}));
    EXPECT_EQ(feed.generation(), 1);
}

TEST_F(GifFeedTest, APageOfTheOldQueryCountsUntilTheWaitEndsAndIsDroppedAfter)
{
    // Replies are handed out in the order queued: dog's page 1, dog's page 2, then cat's page 1.
    // The requests must reach the backend in that order for the slugs to fit.
    backend.once("GET", kSearch, FakeReply::json(200, gifPage({"d1"})).delayed(150ms));
    backend.once("GET", kSearch, FakeReply::json(200, gifPage({"d2"})).delayed(300ms));
    backend.once("GET", kSearch, FakeReply::json(200, gifPage({"c1"})));
    GifFeed feed(client(), u"dog"_qs, 1h);   // the test ends the wait itself
    feed.start();
    feed.setQuery(u"cat"_qs);
    // The wait has not ended: the old query's page still arrives.
    ASSERT_TRUE(settled(feed));
    EXPECT_EQ(slugsOf(feed), QStringList({u"d1"_qs}));
    feed.next();                       // page 2 of dog, slow
    // Without this, cat's request could come first and take the slow reply meant for dog.
    ASSERT_TRUE(backend.waitForRequests(2));
    feed.endWait();                    // start over with cat while dog's page 2 is on its way
    // The count is needed as well, since the feed may be idle for a moment before the third
    // request has gone out.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", kSearch).size() == 3 && !feed.isLoading(); }));
    // This wait is meant to run out. Its 400 ms exceed the 300 ms delay of dog's second page, so
    // that reply has had time to arrive before the checks.
    waitUntil([] { return false; }, 400);   // dog's page 2 lands meanwhile, and is dropped
    EXPECT_EQ(slugsOf(feed), QStringList({u"c1"_qs}));
    EXPECT_EQ(feed.query(), u"cat"_qs);
    EXPECT_EQ(feed.pages(), 1);
}

TEST_F(GifFeedTest, RepeatedSlugsShowOnce)
{
    // "a" repeats within a page and "b" across two pages, so both kinds of duplicate are covered.
    // The first occurrence keeps its place.
    backend.once("GET", kTrending, FakeReply::json(200, gifPage({"a", "b", "a"})));
    backend.once("GET", kTrending, FakeReply::json(200, gifPage({"b", "c"})));
    GifFeed feed(client(), QString(), 350ms);
    feed.start();
    ASSERT_TRUE(settled(feed));
    feed.next();
    ASSERT_TRUE(waitUntil([&] { return feed.pages() == 2; }));
    EXPECT_EQ(slugsOf(feed), QStringList({u"a"_qs, u"b"_qs, u"c"_qs}));
}

TEST_F(GifFeedTest, AFirstPageWithNoUsableGifEndsTheList)
{
    // The page claims that more follow, but its one entry is not a GIF. The feed must end there,
    // or it could go on asking for pages with nothing to show.
    backend.on("GET", kTrending, FakeReply::json(200, R"({"data":{"data":[{"type":"ad"}],"has_next":true}})"));
    GifFeed feed(client(), QString(), 350ms);
    feed.start();
    ASSERT_TRUE(settled(feed));
    EXPECT_FALSE(feed.more());
    EXPECT_TRUE(feed.gifs().isEmpty());
    feed.next();
    EXPECT_EQ(backend.requestsTo("GET", kTrending).size(), 1);
}

TEST_F(GifFeedTest, AFailedLaterPageKeepsWhatIsShownAndIsTriedAgain)
{
    // The four replies serve pages 1, 2, 3 and 3 again, as the failed page does not advance the
    // count.
    backend.once("GET", kTrending, FakeReply::json(200, gifPage({"a"})));
    backend.once("GET", kTrending, FakeReply::json(200, gifPage({"b"})));
    backend.once("GET", kTrending, FakeReply::json(503, "{}"));
    backend.once("GET", kTrending, FakeReply::json(200, gifPage({"c"}, false)));
    GifFeed feed(client(), QString(), 350ms);
    feed.start();
    // Each turn waits for the running page before it asks for another. The turns request page 2,
    // page 3, which fails, and page 3 once more, whose reply the check after the loop awaits.
    for (int page = 2; page <= 4; ++page) {
        ASSERT_TRUE(settled(feed));
        feed.next();
    }
    ASSERT_TRUE(settled(feed));
    EXPECT_EQ(slugsOf(feed), QStringList({u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_TRUE(feed.hasFailed());   // a later success does not clear it
    // The last page says that nothing follows, so it is has_next that ends the list here and not
    // the earlier failure.
    EXPECT_FALSE(feed.more());
    const QList<FakeRequest> sent = backend.requestsTo("GET", kTrending);
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[3].queryItems().queryItemValue(u"page"_qs), u"3"_qs);
}

TEST(GifMasonry, TwoColumnsOfTheirOwnProportions)
{
    // W = 420: (420 − 24 − 8) / 2 = 194; 200 × 100 is 97 tall.
    const GifMasonry masonry = layOutGifs(420, {{200, 100}, {100, 100}, {200, 100}, {200, 100}}, false, 0);
    EXPECT_EQ(masonry.column, 194);
    ASSERT_EQ(masonry.tiles.size(), 4);
    EXPECT_EQ(masonry.tiles[0], QRectF(12, 0, 194, 97));
    EXPECT_EQ(masonry.tiles[1], QRectF(214, 0, 194, 194));   // the right column was shorter
    EXPECT_EQ(masonry.tiles[2], QRectF(12, 105, 194, 97));   // left again: 105 < 202
    EXPECT_EQ(masonry.tiles[3], QRectF(214, 202, 194, 97));   // right: 202 < 210
    // The right column is the taller one: 202 + 97 = 299, plus the 8 px gap under its last tile.
    // The left one ends at 202, or 210 with its gap.
    EXPECT_EQ(masonry.height, 307);
    EXPECT_TRUE(masonry.bones.isEmpty());
}

TEST(GifMasonry, PlaceholdersFollowTheTilesByTheSameRule)
{
    // No tiles, but loading, with the content starting 8 px from the top. The heights are 3/4 of
    // the column, 145.5, or the full 194. The third placeholder goes left, as 8 + 145.5 + 8 =
    // 161.5 is less than the right column's 8 + 194 + 8 = 210.
    const GifMasonry masonry = layOutGifs(420, {}, true, 8);
    ASSERT_EQ(masonry.bones.size(), 4);
    EXPECT_EQ(masonry.bones[0], QRectF(12, 8, 194, 145.5));
    EXPECT_EQ(masonry.bones[1], QRectF(214, 8, 194, 194));
    EXPECT_EQ(masonry.bones[2], QRectF(12, 161.5, 194, 194));
    EXPECT_EQ(masonry.bones[3], QRectF(214, 210, 194, 145.5));
}

TEST_F(GifFeedTest, AResizeWhileLoadingLetsThePlaceholdersGoLater)
{
    // A new theme may resize the tab while the toolkit still walks over every widget.
    backend.on("GET", kTrending, FakeReply::silent());
    GifTab tab(client(), QString(), nullptr, [](const Gif &, const QString &, bool) {});
    tab.resize(420, 400);
    tab.show();
    // Counts just the visible placeholders, because those being replaced remain children of the
    // grid until their deferred deletion.
    const auto bones = [&] {
        int shown = 0;
        for (const Bone *bone : tab.grid()->findChildren<Bone *>())
            shown += bone->isVisible();
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return bones() > 0; }));
    const int before = bones();
    // The new width needs a new layout, yet no widget may be deleted inside the resize itself, as
    // a caller walking over the widgets would be left with a dangling pointer.
    EXPECT_EQ(widgetsDeletedDuring([&] { tab.resize(380, 400); }), 0);
    // Deferred deletions are carried out here by name, so the counts below need not wait for the
    // event loop. Equal counts then mean that the old placeholders are gone and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bones(), before);
    EXPECT_EQ(tab.grid()->findChildren<Bone *>().size(), before);
}

TEST_F(GifFeedTest, TabShowsTheErrorViewAndRetryStartsAgain)
{
    // The first load fails and the second, caused by the retry button, succeeds.
    backend.once("GET", kTrending, FakeReply::json(500, "{}"));
    backend.once("GET", kTrending, FakeReply::json(200, gifPage({"a"})));
    QStringList picked;
    GifTab tab(client(), QString(), nullptr, [&](const Gif &gif, const QString &query, bool) {
        picked.append(gif.slug + u'|' + query);
    });
    tab.resize(420, 400);
    tab.show();
    ASSERT_TRUE(waitUntil([&] { return tab.feed().hasFailed(); }));
    auto *retry = tab.findChild<QPushButton *>(u"retryGifs"_qs);
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(waitUntil([&] { return retry->isVisible(); }));
    bool pictureSettled = false;
    // Connected before the retry, since the picture may settle soon after its tile appears and the
    // signal would be missed.
    QObject::connect(&GifStore::of(), &GifStore::settled, &tab, [&] { pictureSettled = true; });
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return tab.feed().gifs().size() == 1; }));
    EXPECT_TRUE(tab.grid()->isVisible());
    // The first tile starts 12 px from the left, so (20, 20) falls inside it.
    QWidget *tile = tab.grid()->childAt(QPoint(20, 20));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->accessibleName(), u"Send GIF «T a»"_qs);
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(picked, QStringList({u"a|"_qs}));   // from trending: an empty query
    // The tile's picture load ends before the test does.
    EXPECT_TRUE(waitUntil([&] { return pictureSettled; }));
}

} // namespace tarvolin
