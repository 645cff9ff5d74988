// The team offer among the shell's floating cards: it floats while the partner document holds an
// offer and offers are to show over the app, and waits on the find-a-team page otherwise.
#include "shell_fixture.h"

#include "state/partners/partners.h"
#include "ui/partner_events/offer_card.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

QByteArray offerDocument()
{
    const QByteArray until = QDateTime::currentDateTimeUtc().addSecs(120).toString(Qt::ISODate).toLatin1();
    return R"({"settings":{"version":1,"receive":false,"offers":true,"show_me":false,"personalize":false,)"
           R"("show_games":false,"show_hours":false,"show_week":false,"show_reviews":false,"reserve":3},)"
           R"("availability":"open","offer":{"id":"o1","state":"shown","until":")"
           + until + R"(","why":["Same goal"],"team":{"id":"5","room_id":"103","game_id":"77","revision":1,)"
                     R"("scope":"server","leader_id":"2","size":4,"roster":["2"],"occupied":1}}})";
}

class ShellOffer : public ShellFixture, public testing::WithParamInterface<bool>
{
};

TEST_P(ShellOffer, FloatsOnlyWhileOffersAreToShowOverTheApp)
{
    const bool popup = GetParam();
    preferences.setOfferPopup(popup);
    backend.on("GET", "/api/v1/partners", FakeReply::json(200, offerDocument()));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
    start(1200, false);
    QByteArray ready = shellReady();
    ready.replace(R"({"session_id":"s",)", R"({"session_id":"s","features":["partners","game_sessions"],)");
    backend.gateway().dispatch("READY", ready);
    ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded() && shell->workspace().partners().offer(); }));
    const auto floating = [&] {
        auto *card = shell->findChild<OfferCard *>(QStringLiteral("offer-popup"));
        return card && card->isVisibleTo(shell.get());
    };
    if (popup) {
        EXPECT_TRUE(waitUntil(floating));
    } else {
        // The shell redraws its cards as the store tells of the offer, in the same turn.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(floating());
        EXPECT_FALSE(shell->findChild<OfferSpot *>(QStringLiteral("offer-popup-spot")));
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellOffer, testing::Bool());

} // namespace

} // namespace tarvolin
