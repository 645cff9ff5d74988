// The small team pieces: the seats never pass eight circles, hidden members show no faces, the
// meter lights at least one bar, the store marks warn while crossplay is unsure, and the scope
// picker reports every tap, also on the chosen card.
#include "ui/teams/scope_picker.h"
#include "ui/teams/team_widgets.h"

#include "state/workspace_fixture.h"
#include "ui/common/avatar.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// People and free are the circles expected from the widget. All rows run in one test, so the name
// goes into each failure message to tell which row broke.
struct SeatCase
{
    const char *name;
    int members;
    int size;
    int people, free;
};

// People take the eight circles first and free seats get what is left. Ten of twelve gives 8 and
// 0, and seven of twenty gives 7 and 1 although thirteen seats are open. Four members in a team of
// three give 0 free, not -1.
const SeatCase kSeats[] = {
    {"two_of_five", 2, 5, 2, 3},
    {"ten_of_twelve", 10, 12, 8, 0},
    {"more_than_size", 4, 3, 4, 0},
    {"empty_team", 0, 4, 0, 4},
    {"seven_of_twenty", 7, 20, 7, 1},
};

class TeamPieces : public WorkspaceFixture {};

TEST_F(TeamPieces, SeatsNeverPassEightCircles)
{
    for (const SeatCase &c : kSeats) {
        QStringList members;
        for (int i = 0; i < c.members; ++i)
            members.append(QString::number(100 + i));
        TeamSlots slots(*store, {.members = members, .size = c.size});
        EXPECT_EQ(slots.people(), c.people) << c.name;
        EXPECT_EQ(slots.freeSeats(), c.free) << c.name;
        // The faces really built have to agree with the number that people() reports.
        EXPECT_EQ(slots.findChildren<Avatar *>().size(), c.people) << c.name;
    }
}

TEST_F(TeamPieces, HiddenMembersShowNoFaces)
{
    TeamSlots slots(*store, {.members = {"100", "101"}, .size = 4, .hidden = true});
    EXPECT_TRUE(slots.findChildren<Avatar *>().isEmpty());
    // Hiding drops the faces but leaves both counts as they would be for a visible team.
    EXPECT_EQ(slots.people(), 2);
    EXPECT_EQ(slots.freeSeats(), 2);
}

TEST_F(TeamPieces, MarksWarnWhileCrossplayIsUnsure)
{
    TeamFields team;
    team.teamStores = {"steam", "epic"};
    team.storeFit = StoreFit::Unknown;
    StoreMarks unsure(team, 14);
    EXPECT_EQ(unsure.toolTip(), "Crossplay between the stores isn’t confirmed");
    team.storeFit = StoreFit::Cross;
    StoreMarks sure(team, 14);
    EXPECT_TRUE(sure.toolTip().isEmpty());
    team.teamStores = {};
    StoreMarks none(team, 14);
    EXPECT_TRUE(none.isHidden());
    // A value of zero still lights one bar.
    EXPECT_EQ(Meter(0, 1).lit(), 1);
    EXPECT_EQ(Meter(5, 1.4).lit(), 3);
}

TEST_F(TeamPieces, ScopePickerReportsEveryTap)
{
    // The picker's callback holds this list by reference, so the list is declared first and
    // outlives the picker.
    QList<SearchScope> taps;
    Guild guild;
    guild.name = QStringLiteral("Chess Club");
    ScopePicker picker(guild, SearchScope::Server, [&](SearchScope scope) { taps.append(scope); }, false);
    picker.resize(600, 120);
    picker.show();
    const QList<QWidget *> cards = picker.findChildren<QWidget *>(QStringLiteral("scope-card"));
    // An assertion that stops the test, because the lines below index both cards.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->accessibleName(), "On this server");
    EXPECT_EQ(cards[0]->accessibleDescription(), "Members of Chess Club see the game.");
    EXPECT_EQ(cards[1]->accessibleName(), "All of Tarvolin");
    // This card is already the chosen one, and its tap has to be reported all the same.
    QTest::mouseClick(cards[0], Qt::LeftButton);
    QTest::mouseClick(cards[1], Qt::LeftButton);
    EXPECT_EQ(taps, (QList<SearchScope>{SearchScope::Server, SearchScope::Everywhere}));
    // Side by side, or stacked.
    EXPECT_EQ(cards[0]->y(), cards[1]->y());
    ScopePicker stacked(guild, SearchScope::Everywhere, [](SearchScope) {}, true);
    stacked.resize(300, 300);
    stacked.show();
    const QList<QWidget *> column = stacked.findChildren<QWidget *>(QStringLiteral("scope-card"));
    // The added 1 lets the cards touch: the first card's bottom edge may equal the second one's
    // top, but not pass it.
    EXPECT_LT(column[0]->y() + column[0]->height(), column[1]->y() + 1);
}

} // namespace

} // namespace tarvolin
