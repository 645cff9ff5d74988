// The partner game tile over the store's catalog: a game not known yet has no name and its
// initials tile, a card that arrives names it; a press and a pointer tell the owner, and the
// selection stays the owner's to set.
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_widgets.h"

#include "state/games/game_data.h"
#include "state/workspace_fixture.h"
#include "l10n/l10n_en.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

namespace tarvolin {

namespace {

class PartnerIcon : public WorkspaceFixture
{
protected:
    void knowGame()
    {
        backend.on("GET", "/api/v1/game-cards",
                   FakeReply::json(200, R"({"items":[{"id":"77","titles":{"en":"Night Raid","ru":"Ночной рейд"}}]})"));
        runTask(store->catalog().cards({QStringLiteral("77")}));
    }
};

TEST_F(PartnerIcon, IsNamedOnceTheCatalogKnowsTheGame)
{
    PartnerGameIcon icon(*store, "77", 48, false, {});
    EXPECT_EQ(icon.name(), "");
    EXPECT_EQ(partnerGameTitle(*store, "77", L10nEn::instance()), "");
    EXPECT_EQ(icon.sizeHint(), QSize(48, 48));
    knowGame();
    EXPECT_EQ(icon.name(), "Night Raid");
    EXPECT_EQ(icon.toolTip(), "Night Raid");
    EXPECT_EQ(icon.accessibleName(), "Night Raid");
    EXPECT_EQ(partnerGameTitle(*store, "77", L10nEn::instance()), "Night Raid");
    EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PartnerIcon, TellsPressesAndPointingAndLeavesTheSelectionToItsOwner)
{
    int taps = 0;
    int hovers = 0;
    QWidget window;
    auto *icon = new PartnerGameIcon(*store, "77", 48, false, [&] { ++taps; }, [&] { ++hovers; }, &window);
    window.show();
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(icon->isChecked());
    icon->setFocus();
    QTest::keyClick(icon, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    icon->setSelected(true);
    EXPECT_TRUE(icon->isChecked());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(icon, &enter);
    EXPECT_EQ(hovers, 1);
}

} // namespace

} // namespace tarvolin
