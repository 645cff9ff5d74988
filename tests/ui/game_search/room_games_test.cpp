// A room's team search as the room shows it: which of team sessions and the game pick it offers,
// the status line by state and role, the leader's start and stop control, and the games button.
#include "ui/game_search/room_games.h"

#include "l10n/l10n.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "ui/game_pick/room_panel.h"
#include "ui/menus/action_menu.h"
#include "ui/voice/room_header.h"
#include "team_room_fixture.h"

#include <QAbstractButton>
#include <QTest>

namespace tarvolin {

namespace {

// A local search of game 7 led by "1" with `size` seats.
struct Team
{
    // The defaults give a running search. With active off the game is merely offered and people
    // answer; with active on and enabled off the search is paused.
    bool active = true;
    bool enabled = true;
    std::int64_t size = 4;
    // Seats taken. The offered cases leave it unset, since their line counts answers instead.
    std::optional<std::int64_t> occupied;
    // Keyed by account id. A false is an answer as well: it means no, not "not yet".
    QHash<QString, bool> answers;
};

std::unique_ptr<GameSearch> local(const Team &team)
{
    auto search = std::make_unique<GameSearch>(QStringLiteral("103"), QStringLiteral("7"), QStringLiteral("1"),
                                               SearchScope::Server, team.size);
    search->active = team.active;
    search->enabled = team.enabled;
    search->occupied = team.occupied;
    search->answers = team.answers;
    return search;
}

struct LineCase
{
    const char *name;
    Team team;
    // "1" is the leader, as local() sets it; another id gives the member's view.
    const char *me;
    QStringList present;
    // The voice room's own limit, apart from the team's size; 0 means there is none.
    std::int64_t limit;
    const char *text;
    // A pointer to the palette's member, so the test checks which role the line picks, not a
    // colour value. Null means the line has no colour of its own.
    QColor TarvolinPalette::*colour;
    SearchControl control;
};

// Must stay above kLines, which copies it during initialisation.
const QStringList kThree{"1", "2", "3"};

// "looking for 2 more" is 4 seats less 2 occupied. The leader counts as having answered, so one
// member's "no" makes 2 of 3. A limit of 3 with three present leaves no voice seat although the
// team still has two places: a running search can then be stopped, but a stopped one cannot be
// started. States a member can do nothing about give them an empty line.
const LineCase kLines[] = {
    {"offered_member_unanswered", {.active = false}, "2", kThree, 0, "answer", &TarvolinPalette::accentText,
     SearchControl::Start},
    {"offered_member_answered", {.active = false, .answers = {{"2", false}}}, "2", kThree, 0, "2 of 3 answered",
     nullptr, SearchControl::Start},
    {"offered_leader_counts_as_answered", {.active = false}, "1", kThree, 0, "1 of 3 answered", nullptr,
     SearchControl::Start},
    {"searching", {.occupied = 2}, "2", kThree, 0, "looking for 2 more", &TarvolinPalette::successText,
     SearchControl::Stop},
    {"paused_leader", {.enabled = false, .occupied = 2}, "1", kThree, 0, "search stopped", nullptr,
     SearchControl::Start},
    {"paused_member", {.enabled = false, .occupied = 2}, "2", kThree, 0, "", nullptr, SearchControl::Start},
    {"full_leader", {.occupied = 4}, "1", kThree, 0, "team complete", nullptr, SearchControl::None},
    {"full_member", {.occupied = 4}, "2", kThree, 0, "", nullptr, SearchControl::None},
    {"no_seat_leader", {.occupied = 2}, "1", kThree, 3, "no seats in voice", &TarvolinPalette::warning,
     SearchControl::Stop},
    {"no_seat_member", {.occupied = 2}, "2", kThree, 3, "", nullptr, SearchControl::Stop},
    {"no_seat_stopped", {.enabled = false, .occupied = 2}, "1", kThree, 3, "no seats in voice",
     &TarvolinPalette::warning, SearchControl::None},
    {"no_limit_never_no_seat", {.occupied = 2}, "1", kThree, 0, "looking for 2 more",
     &TarvolinPalette::successText, SearchControl::Stop},
};

class RoomSearchLines : public testing::TestWithParam<LineCase> {};

TEST_P(RoomSearchLines, FollowTheStateAndTheRole)
{
    const LineCase &c = GetParam();
    const auto search = local(c.team);
    const SearchLine line = searchLine(L10n::of(), *search, QString::fromLatin1(c.me), c.present, c.limit);
    EXPECT_EQ(line.text, QString::fromUtf8(c.text));
    EXPECT_EQ(line.colour, c.colour);
    // No user id is passed, so the control follows the state alone. That is why member rows expect
    // Start or Stop too.
    EXPECT_EQ(searchControl(*search, c.present, c.limit), c.control);
}

INSTANTIATE_TEST_SUITE_P(RoomGames, RoomSearchLines, testing::ValuesIn(kLines), CaseName());

class RoomGamesOffer : public TeamRoom
{
protected:
    // A search kept for the room without the server: team sessions need not be on for it.
    void keepLocal(const QString &leader, bool active)
    {
        auto search = std::make_shared<GameSearch>(QStringLiteral("103"), QStringLiteral("730001"), leader,
                                                   SearchScope::Server, 4);
        // Both flags move together: true gives a running search, false one that is merely offered.
        search->active = active;
        search->enabled = active;
        store->teams().keepSearch(search);
    }
};

TEST_F(RoomGamesOffer, OnlyAJoinedRoomOffersWhatTheFeaturesTurnOn)
{
    struct Row { QByteArray features; bool join; RoomOffers expected; };
    // The row without a call must come first. Nothing here leaves the call, so once a row has
    // joined, the later ones run joined too. In the expected pair, team sessions come first and
    // the game pick second.
    const Row rows[] = {
        {R"(["game_sessions","party_intersection"])", false, {}},
        {R"(["game_sessions","party_intersection"])", true, {true, true}},
        {R"(["party_intersection"])", true, {false, true}},
        {R"(["game_sessions"])", true, {true, false}},
        {R"([])", true, {}},
    };
    for (const Row &row : rows) {
        readyTeams({}, {voiceStateJson("1"), voiceStateJson("2")}, 0, row.features);
        // The fixture and its call are shared by all rows, so a call that is already connected is
        // not joined again.
        if (row.join && voice.phase() != VoicePhase::Connected)
            joinCall("103");
        EXPECT_EQ(roomGames(*store, &voice, QStringLiteral("103")), row.expected) << row.features.toStdString();
        // The call is in 103, so 101 offers nothing whatever features are on.
        EXPECT_EQ(roomGames(*store, &voice, QStringLiteral("101")), RoomOffers{}) << "another room";
    }
}

TEST_F(RoomGamesOffer, TheButtonSaysWhatToPlayOnlyWithoutSessionsOrSearch)
{
    readyTeams({}, {voiceStateJson("1")}, 0, R"(["party_intersection"])");
    joinCall("103");
    EXPECT_EQ(RoomHeader::gamesLabel(*store, voice, lounge(), false), "What to play");
    // Led by "2" and not active, so user "1" is a member who has yet to answer. That is where
    // "answer" in the last label comes from.
    keepLocal(QStringLiteral("2"), false);
    EXPECT_EQ(RoomHeader::gamesLabel(*store, voice, lounge(), false), "Games");
    EXPECT_EQ(RoomHeader::gamesLabel(*store, voice, lounge(), true), "Games: answer");
}

TEST_F(RoomGamesOffer, AKeptSearchOpensItsPanelWhateverTheFeaturesSay)
{
    readyTeams({}, {voiceStateJson("1")}, 0, R"([])");
    keepLocal(QStringLiteral("1"), true);
    ASSERT_TRUE(search());
    window.show();
    RoomGamesContext context{*store, &voice, {}};
    auto done = std::make_shared<bool>(false);
    // The task and the flag are parameters, not captures. A coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object and can be gone when it resumes.
    auto run = [](QCoro::Task<> task, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(task);
        *flag = true;
    };
    // Declared after the context and the flag, so it is destroyed before them.
    TaskScope scope;
    // No button is passed: with a search kept, the panel opens directly and no menu needs an
    // anchor.
    scope.start([&] { return run(openRoomGames(nullptr, &window, lounge(), context), done); }, QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return window.findChild<RoomPanelLayer *>() != nullptr; }));
    EXPECT_TRUE(gamePickOpen().holds(QStringLiteral("103")));
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("search-panel")));
    window.findChild<RoomPanelLayer *>()->close();
    // The task ends only after the layer has closed, and the hold on the room is checked after
    // that, since it lasts as long as the task.
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_FALSE(gamePickOpen().roomId().has_value());
}

// With both on and no search, the button offers a menu of both; the room is held while it shows.
TEST_F(RoomGamesOffer, BothOnWithoutASearchOfferAMenu)
{
    // No feature list is passed, so the fixture's default applies.
    readyTeams({}, {voiceStateJson("1")});
    joinCall("103");
    window.show();
    // Stands in for the header's games button, the widget the menu is opened from.
    auto *button = new QWidget(&window);
    button->setGeometry(600, 0, 40, 40);
    button->show();
    RoomGamesContext context{*store, &voice, {}};
    auto done = std::make_shared<bool>(false);
    auto run = [](QCoro::Task<> task, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(task);
        *flag = true;
    };
    TaskScope scope;
    scope.start([&] { return run(openRoomGames(button, &window, lounge(), context), done); }, QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ActionMenu *>() != nullptr; }));
    EXPECT_TRUE(gamePickOpen().holds(QStringLiteral("103")));
    // The key goes to the menu's list, not to the window.
    QTest::keyClick(window.findChild<ActionMenu *>()->list(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_FALSE(gamePickOpen().roomId().has_value());
    // Dismissed: nothing else opens.
    EXPECT_FALSE(window.findChild<RoomPanelLayer *>());
}

} // namespace

} // namespace tarvolin
