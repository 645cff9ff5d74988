// The dev server's GIF stand-in as the GIF client meets it: the service's page shape, its refusals,
// the report of a sent GIF, and pictures that decode as moving GIFs of the sizes the pages give.
#include "dev_gifs.h"
#include "dev_server.h"
#include "drawn_gif.h"

#include "support/async.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

// What came back for one request. A body that is not a JSON object parses to an empty one, so
// items is then empty and hasNext false, which lets refusals share the table of cases with real
// pages.
struct Answer
{
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray items() const { return json()[u"data"][u"data"].toArray(); }
    bool hasNext() const { return json()[u"data"][u"has_next"].toBool(); }
};

class DevGifsTest : public testing::Test
{
protected:
    Answer fetch(const QString &pathAndQuery, bool post = false)
    {
        return fetchUrl(QUrl(server.baseUrl().toString() + pathAndQuery), post);
    }

    // Takes a full address, since the pages hand out absolute picture addresses, while fetch puts
    // the server's own address in front of a path.
    Answer fetchUrl(const QUrl &address, bool post = false)
    {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(post ? web.post(request, QByteArray(R"({"customer_id":"c","q":""})"))
                                                  : web.get(request));
        // The status and body are there only once the reply has finished. This is EXPECT and not
        // ASSERT because a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    static QString api(const QString &key) { return QLatin1String(dev_gifs::kApiPath) + key + "/gifs/"; }
    static QString page(const QString &operation, const QString &rest)
    {
        return api(dev_gifs::kKey) + operation + "?" + rest;
    }

    // Declared before the server, whose log callback appends to it: members are destroyed in
    // reverse order, so the list outlives the server.
    QStringList lines;
    DevServer server{0, [this](const QString &line) { lines.append(line); }};
    QNetworkAccessManager web;
};

TEST_F(DevGifsTest, AnswersPagesInTheServicesShape)
{
    const struct
    {
        const char *name;
        QString request;
        int status;
        qsizetype items;
        bool hasNext;
        // Compared as a beginning, because a search title goes on with a word picked by hash. Left
        // empty, the title is not checked.
        QString firstTitle;
    } cases[] = {
        {"trending first", page("trending", "page=1&per_page=24&locale=us"), 200, 24, true, "Victory dance"},
        {"trending in Russian", page("trending", "page=1&per_page=24&locale=ru"), 200, 24, true, "Танец победы"},
        {"trending last", page("trending", "page=5&per_page=24"), 200, 24, false, {}},
        {"trending past the end", page("trending", "page=6&per_page=24"), 200, 0, false, {}},
        {"search names the query", page("search", "q=cat%20nap&page=1&per_page=24"), 200, 24, true, "Cat nap"},
        {"search last", page("search", "q=cat&page=3&per_page=24"), 200, 24, false, {}},
        {"search without a query", page("search", "q=%20&page=1&per_page=24"), 400, 0, false, {}},
        {"page zero", page("trending", "page=0&per_page=24"), 400, 0, false, {}},
        {"too many per page", page("trending", "page=1&per_page=500"), 400, 0, false, {}},
        {"another key", api("stolen") + "trending?page=1&per_page=24", 401, 0, false, {}},
        {"another operation", api(dev_gifs::kKey) + "categories", 404, 0, false, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const Answer answer = fetch(row.request);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.items().size(), row.items);
        EXPECT_EQ(answer.hasNext(), row.hasNext);
        if (!row.firstTitle.isEmpty()) {
            EXPECT_TRUE(answer.items()[0][u"title"].toString().startsWith(row.firstTitle));
        }
    }
}

// The three pages of 24 must give 72 different slugs, which fails if the numbering starts again on
// each page. Another query must not bring back a slug from the first.
TEST_F(DevGifsTest, PagesOfOneQueryHoldDifferentGifs)
{
    QSet<QString> slugs;
    for (int number = 1; number <= dev_gifs::kSearchPages; ++number) {
        for (const QJsonValue item : fetch(page("search", QStringLiteral("q=cat&page=%1&per_page=24").arg(number))).items())
            slugs.insert(item[u"slug"].toString());
    }
    EXPECT_EQ(slugs.size(), 24 * dev_gifs::kSearchPages);
    const QJsonArray other = fetch(page("search", "q=dog&page=1&per_page=24")).items();
    EXPECT_FALSE(slugs.contains(other[0][u"slug"].toString()));
}

// Follows the addresses of a page as a client would, in both sizes, and compares each decoded
// picture with the width and height announced beside its address.
TEST_F(DevGifsTest, PicturesMoveAndHaveTheSizesThePageGives)
{
    const QJsonArray items = fetch(page("trending", "page=1&per_page=24")).items();
    // Stops the test here, as the loops below would pass over an empty page without checking a
    // picture.
    ASSERT_EQ(items.size(), 24);
    QSet<int> heights;
    for (const char *size : {"sm", "md"}) {
        for (const QJsonValue item : items) {
            const QJsonObject rendition = item[u"file"][QLatin1String(size)][u"gif"].toObject();
            heights.insert(rendition[u"height"].toInt());
            const QUrl address(rendition[u"url"].toString());
            ASSERT_EQ(address.host(), "127.0.0.1");
            const Answer picture = fetchUrl(address);
            ASSERT_EQ(picture.status, 200);
            // Declared before the reader, which keeps a pointer to it and opens it for reading
            // itself.
            QBuffer bytes;
            bytes.setData(picture.body);
            QImageReader reader(&bytes, "gif");
            ASSERT_TRUE(reader.canRead()) << address.toString().toStdString();
            EXPECT_EQ(reader.imageCount(), drawn_gif::kFrames);
            // Successive reads give successive frames, so the first two can be compared to show
            // that the picture moves.
            const QImage first = reader.read();
            const QImage second = reader.read();
            EXPECT_EQ(first.size(), QSize(rendition[u"width"].toInt(), rendition[u"height"].toInt()));
            EXPECT_NE(first, second);
        }
    }
    // Tiles of several proportions, so the masonry has something to lay out.
    EXPECT_GE(heights.size(), 4);
}

TEST_F(DevGifsTest, ASentGifIsAnsweredAndLogged)
{
    EXPECT_EQ(fetch(api(dev_gifs::kKey) + "share/trend-3", true).status, 200);
    EXPECT_TRUE(lines.contains("GIF trend-3 sent"));
    EXPECT_EQ(fetch(api("stolen") + "share/trend-3", true).status, 401);
    EXPECT_EQ(fetch(api(dev_gifs::kKey) + "share/trend-3").status, 404);
}

} // namespace

} // namespace tarvolin
