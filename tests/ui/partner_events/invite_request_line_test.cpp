// The play invite's line on the message requests page: the game it invites to, and the first
// line of its message only.
#include "partner_events_fixture.h"

#include "ui/partner_events/invite_request_line.h"

#include "state/games/game_data.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

class RequestLine : public PartnerEventsFixture
{
protected:
    QString text(QWidget *line, const char *name) const { return shownText(line, name); }
};

TEST_F(RequestLine, NamesTheGameAndTheFirstLineOfTheMessageOnly)
{
    read(partnerDoc(R"("invites":[{"id":"i1","channel_id":"300","from_id":"2","to_id":"1","game_id":"g3",)"
                    R"("at":"2026-05-01T11:00:00Z","text":"","state":"sent"}])"));
    ASSERT_TRUE(waitUntil([&] { return store->catalog().known("g3") != nullptr; }));
    const struct
    {
        const char *text;
        const char *shown;   // "<none>": no second line
    } cases[] = {{"Raid tonight?\nBring potions", "Raid tonight?"}, {"\nOnly later lines", "<none>"}, {"", "<none>"}};
    for (const auto &c : cases) {
        InviteRequestLine line(*store, PlayInvite{.gameId = "g3", .text = QString::fromUtf8(c.text)});
        EXPECT_EQ(text(&line, "invite-lead"), "Invites you to play Night Raid") << c.text;
        EXPECT_EQ(text(&line, "invite-text"), QString::fromUtf8(c.shown)) << c.text;
    }
    // A game the catalog does not know leaves its name out.
    InviteRequestLine unknown(*store, PlayInvite{.gameId = "g9"});
    EXPECT_EQ(text(&unknown, "invite-lead"), "Invites you to play ");
}

} // namespace

} // namespace tarvolin
