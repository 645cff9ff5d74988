// The reviews one partner card shows over the fake backend: the document's first two and the
// rest counted until pages are loaded, what leaves once reported, deleted or hidden, and a page's
// items read where the server sends nulls.
#include "state/partners/review_pages.h"

#include "../workspace_fixture.h"

#include "api/json_value.h"

namespace tarvolin {

namespace {

PartnerGame gameWith(int reviews, std::int64_t count)
{
    PartnerGame game{.gameId = "730001", .reviewCount = count};
    for (int i = 1; i <= reviews; ++i)
        game.reviews.append(PartnerReview{.id = QString::number(80 + i)});
    return game;
}

QStringList idsOf(const QList<PartnerReview> &reviews)
{
    QStringList ids;
    for (const PartnerReview &review : reviews)
        ids << review.id;
    return ids;
}

class Reviews : public WorkspaceFixture
{
};

TEST_F(Reviews, TheFirstTwoShowAndTheRestIsCountedUntilPagesAreLoaded)
{
    struct Case
    {
        const char *name;
        int reviews;
        std::int64_t count;
        QStringList hidden;
        QStringList shown;
        std::int64_t rest;
    };
    const Case cases[] = {
        {"five of twelve", 5, 12, {}, {"81", "82"}, 10},
        {"one of the first hidden", 5, 12, {"81"}, {"82"}, 11},
        {"a later one hidden", 5, 12, {"84"}, {"81", "82"}, 10},
        {"all in the document", 2, 2, {}, {"81", "82"}, 0},
        {"one alone", 1, 1, {}, {"81"}, 0},
    };
    backend.on("DELETE", "/api/v1/match/comments/81", FakeReply::json(200, "{}"));
    backend.on("DELETE", "/api/v1/match/comments/84", FakeReply::json(200, "{}"));
    for (const Case &c : cases) {
        ReviewPages pages(api, "1");
        pages.follow("7", gameWith(c.reviews, c.count));
        for (const QString &id : c.hidden)
            runTask(pages.act(QStringLiteral("hide"), id));
        EXPECT_EQ(idsOf(pages.shown()), c.shown) << c.name;
        EXPECT_EQ(pages.rest(), c.rest) << c.name;
        EXPECT_FALSE(pages.isLoaded()) << c.name;
    }
}

TEST_F(Reviews, APageReadsNullsAsNothingAndMarksTheOwnReview)
{
    const JsonValue item = JsonValue::parse(
        R"({"id":"5","name":null,"published_at":"2026-03-05T12:00:00Z","text":null,"likes":3.7,"liked":1,"author":"1"})");
    const PartnerReview review = ReviewPages::readReview(item, "1");
    EXPECT_EQ(review.name, "");
    EXPECT_EQ(review.text, "");
    EXPECT_EQ(review.likes, 3);
    EXPECT_FALSE(review.liked);
    EXPECT_TRUE(review.mine);
    EXPECT_EQ(ReviewPages::readReview(JsonValue::parse(R"({"id":"6","published_at":"2026-03-05T12:00:00Z","likes":null,"liked":true,"author":"2"})"), "1").likes, 0);

    // A page whose items are not objects fails and keeps what was shown.
    backend.once("GET", "/api/v1/match/comments", FakeReply::json(200, R"({"items":[5],"cursor":null})"));
    ReviewPages pages(api, "1");
    pages.follow("7", gameWith(2, 4));
    pages.load();
    ASSERT_TRUE(waitUntil([&] { return !pages.loading(); }));
    EXPECT_TRUE(pages.failed());
    EXPECT_EQ(idsOf(pages.shown()), (QStringList{"81", "82"}));
    EXPECT_EQ(pages.rest(), 2);
}

} // namespace

} // namespace tarvolin
