// The game card of a link the server recognised as a catalog game: bones while the catalog asks
// for the card, the card once it arrives, which opens the game's page, and nothing for a game the
// catalog does not know.
#include "chat_cards_fixture.h"

#include "state/games/game_data.h"
#include "ui/games/game_window.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

const QByteArray kGameLink = cardsMessage(
    "600", "2", R"("embeds":[{"url":"https://store.example.com/app/77","title":"Night Raid","game_id":"77"}])");

class GameCardView : public ChatCardsFixture
{
protected:
    int rowHeight() const { return list()->rowRect("600").value_or(QRect()).height(); }
};

TEST_F(GameCardView, ShowsBonesWhileAskingThenTheCard)
{
    backend.once("GET", "/api/v1/game-cards",
                 FakeReply::json(200, R"({"items":[{"id":"77","titles":{"en":"Night Raid"}}]})").bodyDelayed(150ms));
    open("[" + kGameLink + "]");
    ASSERT_TRUE(list()->rowRect("600"));
    const int bones = rowHeight();
    EXPECT_FALSE(pointOf("600", TileTarget::Kind::Game));
    ASSERT_TRUE(waitUntil([&] { return pointOf("600", TileTarget::Kind::Game).has_value(); }));
    const QList<FakeRequest> asked = backend.requestsTo("GET", "/api/v1/game-cards");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(asked[0].query)).queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded), u"77");
    EXPECT_GT(rowHeight(), bones);
    // It leads to the game's page.
    const QPoint card = *pointOf("600", TileTarget::Kind::Game);
    QTest::mouseMove(list()->viewport(), card);
    EXPECT_EQ(list()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, card);
    GameWindow *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = shell->findChild<GameWindow *>()) != nullptr && page->isVisible(); }));
    EXPECT_EQ(page->state().gameId(), u"77");
}

TEST_F(GameCardView, LeavesNothingForAGameTheCatalogDoesNotKnow)
{
    backend.once("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})").bodyDelayed(150ms));
    open("[" + kGameLink + "]");
    ASSERT_TRUE(list()->rowRect("600"));
    const int bones = rowHeight();
    ASSERT_TRUE(waitUntil([&] { return store().catalog().isMissed("77"); }));
    QCoreApplication::processEvents();
    EXPECT_LT(rowHeight(), bones);
    EXPECT_FALSE(pointOf("600", TileTarget::Kind::Game));
    // Laid out again, the row does not ask a second time.
    list()->setDense(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/game-cards").size(), 1);
}

}  // namespace

} // namespace tarvolin
