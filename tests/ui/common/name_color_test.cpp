/*
 * Checks which colour a member's name takes from the roles of the server on screen, using a store
 * fed by fake replies. The setup answers the member list and then delivers a ready state with two
 * coloured roles; the test looks names up there and again after leaving for home.
 */
#include "ui/common/formatters.h"

#include "design_system/palette.h"
#include "state/store/place.h"
#include "state/workspace_fixture.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

class NameColor : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        backend.once("GET", "/api/v1/guilds/10/members",
                     FakeReply::json(200, "[" + memberJson("1", "Me", R"(["r1","r2"])") + ","
                                              + memberJson("2", "Two") + "]"));
        // 16711680 is 0xff0000 and 1122867 is 0x112233. The first member holds both roles and is
        // expected in red, so the smaller position, 2, ranks above 4.
        ready(readyJson({guildJson("10", {channelJson("101", "text", 1)},
                                   R"("roles":[{"id":"r2","name":"b","position":4,"color":1122867,"permissions":[]},)"
                                   R"({"id":"r1","name":"a","position":2,"color":16711680,"permissions":[]}])")}));
    }

    const TarvolinPalette palette = TarvolinPalette::dark();
};

TEST_F(NameColor, IsTheHighestColouredRoleInTheServerShown)
{
    ASSERT_TRUE(store->place().guild());
    EXPECT_EQ(nameColor(*store, palette, QStringLiteral("1")), QColor(0xff, 0, 0));
    EXPECT_EQ(nameColor(*store, palette, QStringLiteral("2")), palette.text);   // no coloured role
    EXPECT_EQ(nameColor(*store, palette, std::nullopt), palette.text);

    // With no server open there are no roles to look at, so the same member falls back to the text
    // colour.
    store->place().openHome();
    EXPECT_EQ(nameColor(*store, palette, QStringLiteral("1")), palette.text);
}

} // namespace

} // namespace tarvolin
