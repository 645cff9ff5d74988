// A team search on the device: snapshots by revision and read whole or not at all, the reasons
// however the server spells them, seats and states against the room, and the commands of a
// search that has no sender.
#include "state/teams/game_search.h"

#include "api/errors.h"
#include "api/models/team_snapshot.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A team object with the required members; `rest` adds or overrides members.
QByteArray teamJson(const QByteArray &rest = {}, const QByteArray &id = "5", qint64 revision = 3)
{
    QByteArray json = R"({"id":")" + id + R"(","room_id":"103","game_id":"730001","revision":)"
                      + QByteArray::number(revision) + R"(,"size":4,"scope":"server")";
    // A comma without a member behind it would make the JSON invalid, so an empty `rest` adds
    // nothing.
    if (!rest.isEmpty())
        json += "," + rest;
    return json + "}";
}

// Kept apart from receive() so that a test can wrap both steps in one expression and catch a
// refusal wherever it is raised.
TeamSnapshot snapshotOf(const QByteArray &json)
{
    return TeamSnapshot::fromJson(JsonValue::parse(json));
}

// Built without a leader and with size 2, while teamJson says 4, so a size of 4 afterwards proves
// that a snapshot was applied. A QObject cannot be copied, so the object has to be created in the
// return statement itself, directly in the caller's variable.
GameSearch liveSearch()
{
    return GameSearch(QStringLiteral("103"), QStringLiteral("730001"), QString(),
                      SearchScope::Server, 2);
}

TEST(GameSearch, AppliesSnapshotsByRevision)
{
    GameSearch search = liveSearch();
    QSignalSpy told(&search, &GameSearch::changed);
    search.receive(snapshotOf(teamJson(R"("terms":"first")", "5", 3)));
    // For the same team, a revision below the held one is dropped without a signal: after 3, the 2
    // leaves "first" in place and the count at 1.
    search.receive(snapshotOf(teamJson(R"("terms":"older")", "5", 2)));
    EXPECT_EQ(search.terms, "first");
    EXPECT_EQ(told.count(), 1);
    // An equal revision is applied and announced again. Other tests rely on this when they send
    // several snapshots that all carry the default revision 3.
    search.receive(snapshotOf(teamJson(R"("terms":"again")", "5", 3)));
    EXPECT_EQ(search.terms, "again");
    EXPECT_EQ(told.count(), 2);
    // Another team is applied whatever its revision.
    search.receive(snapshotOf(teamJson(R"("terms":"other")", "6", 1)));
    EXPECT_EQ(search.id, "6");
    EXPECT_EQ(search.revision, 1);
    EXPECT_EQ(search.terms, "other");
}

TEST(GameSearch, ReadsAbsentMembersAsTheirDefaults)
{
    GameSearch search = liveSearch();
    search.receive(snapshotOf(teamJson(R"("my_store":"","started_at":"")")));
    EXPECT_EQ(search.startedAt, std::nullopt);
    // For these two members a wrong type or an unreadable date counts as absent and the rest of
    // the snapshot still applies, unlike the members listed in kRefused, where a wrong value
    // refuses the whole snapshot.
    search.receive(snapshotOf(teamJson(R"("my_store":7,"started_at":"soon")")));
    EXPECT_EQ(search.occupied, 0);
    EXPECT_EQ(search.available, 0);
    EXPECT_EQ(search.myStore, std::nullopt);
    EXPECT_EQ(search.startedAt, std::nullopt);
    EXPECT_EQ(search.storeFit, StoreFit::Unknown);
    EXPECT_EQ(search.localEntry, SearchEntry::Open);
    EXPECT_EQ(search.outsideEntry, SearchEntry::Request);
    EXPECT_EQ(search.goal, TeamGoal::Any);
    EXPECT_EQ(search.leaderId, "");
    EXPECT_EQ(search.size, 4);

    search.receive(snapshotOf(teamJson(
        R"("my_store":"steam","started_at":"2026-05-01T10:00:00Z","stores":{"2":"epic","1":"steam"},)"
        R"("active":1,"enabled":true,"goal":"win","store_fit":"cross")")));
    EXPECT_EQ(search.myStore, "steam");
    ASSERT_TRUE(search.startedAt);
    EXPECT_EQ(search.startedAt->toSecsSinceEpoch(), 1777629600);
    ASSERT_EQ(search.stores.size(), 2);
    // The stores are kept as a list of pairs because a sorted map would put "1" first and lose
    // this order.
    EXPECT_EQ(search.stores[0].first, "2");   // the server's order
    EXPECT_FALSE(search.active);              // only the boolean true
    EXPECT_TRUE(search.enabled);
    EXPECT_EQ(search.goal, TeamGoal::Win);
    EXPECT_EQ(search.storeFit, StoreFit::Cross);
}

TEST(GameSearch, MatchesReasonsWithoutUnderscoresInAnyCase)
{
    GameSearch search = liveSearch();
    search.receive(snapshotOf(teamJson(
        R"("reasons":["same_goal","played_together","brand_new","SAMEGOAL"])")));
    // Four entries become two: the unknown "brand_new" is skipped, and "SAMEGOAL" is the same
    // reason as "same_goal". The result has a fixed order of its own, since the server sent
    // same_goal first.
    EXPECT_EQ(search.reasons, (QList<TeamReason>{TeamReason::PlayedTogether, TeamReason::SameGoal}));
}

struct Refused
{
    const char *name;
    // Completes an object that has only ids and revision, so a valid row would need both size and
    // scope here. It must not be empty, because the test puts a comma before it.
    QByteArray rest;
};

class RefusedSnapshots : public testing::TestWithParam<Refused>
{
};

TEST_P(RefusedSnapshots, ChangeNothing)
{
    GameSearch search = liveSearch();
    // Gives the search a state worth keeping. The spy is created afterwards so that this first,
    // valid snapshot is not counted.
    search.receive(snapshotOf(teamJson(R"("terms":"kept","roster":["1"])", "5", 3)));
    QSignalSpy told(&search, &GameSearch::changed);
    // Revision 4 is above the held 3, so a refusal cannot be confused with a stale snapshot.
    // teamJson is not used because it would supply the size and scope that some rows leave out.
    const QByteArray json = R"({"id":"5","room_id":"103","game_id":"730001","revision":4,)"
                            + GetParam().rest + "}";
    EXPECT_THROW(search.receive(snapshotOf(json)), FormatError);
    EXPECT_EQ(search.revision, 3);
    // Each row also carries the valid "terms":"new", so members copied over before the faulty one
    // was noticed would show here.
    EXPECT_EQ(search.terms, "kept");
    EXPECT_EQ(search.roster, QStringList{"1"});
    EXPECT_EQ(told.count(), 0);
}

// Names of goals, entries, scopes and store fits must match exactly, so "Open" is refused, whereas
// reasons ignore case and unknown ones are skipped.
const Refused kRefused[] = {
    {"NoSize", R"("terms":"new","scope":"server")"},
    {"NoScope", R"("terms":"new","size":4)"},
    {"UnknownScope", R"("terms":"new","size":4,"scope":"planet")"},
    {"UnknownGoal", R"("terms":"new","size":4,"scope":"server","goal":"fun")"},
    {"WrongCaseEntry", R"("terms":"new","size":4,"scope":"server","local_entry":"Open")"},
    {"UnknownStoreFit", R"("terms":"new","size":4,"scope":"server","store_fit":"maybe")"},
    {"RosterOfNumbers", R"("terms":"new","size":4,"scope":"server","roster":["1",2])"},
    {"NameNotText", R"("terms":"new","size":4,"scope":"server","names":{"1":5})"},
    {"StoreNotText", R"("terms":"new","size":4,"scope":"server","stores":{"1":true})"},
    {"AnswerNotFlag", R"("terms":"new","size":4,"scope":"server","answers":{"1":"yes"})"},
    {"LanguageNotText", R"("terms":"new","size":4,"scope":"server","language":7)"},
    {"SizeNotInteger", R"("terms":"new","size":"4","scope":"server")"},
};

INSTANTIATE_TEST_SUITE_P(GameSearch, RefusedSnapshots, testing::ValuesIn(kRefused), CaseName());

struct Seats
{
    const char *name;
    QByteArray rest;         // of the team object; none: a local search
    QStringList present;
    // The number of people the room can hold; 0 means no limit.
    qint64 limit;
    SearchState state;
    // Size less the seats taken, kept between 0 and size: with size 4, 9 taken gives 0 and -3
    // gives 4.
    qint64 missing;
    // How many could join right now. For a live search this is the server's `available`, cut to
    // the room's free places: 3 available, limit 5 and 4 present leave 1.
    qint64 open;
};

class SeatCases : public testing::TestWithParam<Seats>
{
};

TEST_P(SeatCases, FollowTheRoom)
{
    const Seats &row = GetParam();
    GameSearch search(QStringLiteral("103"), QStringLiteral("730001"), QStringLiteral("1"),
                      SearchScope::Server, 4);
    // Without a snapshot the search stays local and is filled by hand. It needs both flags to be
    // searching, since active without enabled is paused. Leader 1 and the yes of 2 take two of
    // four seats, which leaves 2 missing.
    if (row.rest.isEmpty()) {
        search.active = true;
        search.enabled = true;
        search.answers.insert(QStringLiteral("2"), true);
        search.answers.insert(QStringLiteral("3"), false);
    } else {
        search.receive(snapshotOf(teamJson(row.rest)));
    }
    EXPECT_EQ(search.stateIn(row.present, row.limit), row.state);
    EXPECT_EQ(search.missing(row.present), row.missing);
    EXPECT_EQ(search.open(row.present, row.limit), row.open);
}

// The state is decided in order: an inactive search is offered even in a full room, and a full
// team wins over a room without seats. Zero open seats alone do not mean NoSeat; that takes a room
// at its limit.
const Seats kSeats[] = {
    // Leader and a yes of the room count on the device; the no does not.
    {"LocalCountsLeaderAndYes", {}, {"1", "2", "3"}, 0, SearchState::Searching, 2, 2},
    {"InactiveIsOfferedInAFullRoom", R"("occupied":1)", {"1", "2", "3", "4"}, 4,
     SearchState::Offered, 3, 0},
    {"FullWinsOverNoSeat", R"("active":true,"enabled":true,"occupied":4)", {"1", "2", "3", "4"}, 4,
     SearchState::Full, 0, 0},
    {"NoSeatInAFullRoom", R"("active":true,"enabled":true,"occupied":2)", {"1", "2", "3"}, 3,
     SearchState::NoSeat, 2, 0},
    {"PausedWhenNotEnabled", R"("active":true,"occupied":2)", {"1"}, 0, SearchState::Paused, 2, 0},
    // A missing `occupied` of a live search is 0 taken, not the players.
    {"AbsentOccupiedTakesNone", R"("active":true,"enabled":true,"roster":["1","2"])", {"1", "2"}, 0,
     SearchState::Searching, 4, 0},
    {"AvailableLimitedByTheRoom", R"("active":true,"enabled":true,"occupied":1,"available":3)",
     {"1", "2", "3", "4"}, 5, SearchState::Searching, 3, 1},
    {"AvailableWithoutLimit", R"("active":true,"enabled":true,"occupied":1,"available":3)",
     {"1", "2", "3", "4"}, 0, SearchState::Searching, 3, 3},
    {"MissingNeverBelowZero", R"("active":true,"enabled":true,"occupied":9)", {}, 0,
     SearchState::Full, 0, 0},
    {"MissingNeverAboveSize", R"("active":true,"enabled":true,"occupied":-3)", {}, 0,
     SearchState::Searching, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(GameSearch, SeatCases, testing::ValuesIn(kSeats), CaseName());

TEST(GameSearch, ChangesALocalSearchOnTheDeviceOnly)
{
    GameSearch search(QStringLiteral("103"), QStringLiteral("730001"), QStringLiteral("1"),
                      SearchScope::Server, 4);
    search.apply(QStringLiteral("2"));
    search.apply(QStringLiteral("3"));
    // Withdraws the application of 3, while admitting 2 moves that account from the applicants to
    // the admitted. Both ways lead to the empty list checked below.
    search.apply(QStringLiteral("3"), false);
    search.admit(QStringLiteral("2"));
    search.answer(QStringLiteral("4"), true);
    search.start();
    EXPECT_TRUE(search.applicants.isEmpty());
    EXPECT_EQ(search.admitted, QSet<QString>{"2"});
    EXPECT_TRUE(search.active && search.enabled);
    search.stop();
    EXPECT_FALSE(search.enabled);
    // Stopping only pauses: the search remains active and keeps its answers until the game
    // changes.
    EXPECT_TRUE(search.active);
    // With no sender the command reports false instead of throwing, and the search must not be
    // left busy.
    EXPECT_FALSE(runTask(search.send(QStringLiteral("stop"))));
    EXPECT_FALSE(search.busy());

    // Another game drops what was said about the last one.
    search.change(QStringLiteral("730002"), SearchScope::Everywhere, 3);
    EXPECT_TRUE(search.answers.isEmpty());
    EXPECT_FALSE(search.active);
    EXPECT_EQ(search.size, 3);
    EXPECT_EQ(search.scope, SearchScope::Everywhere);

    const GameSearch::Args setup = search.setup();
    QStringList keys;
    for (const auto &[key, value] : setup)
        keys.append(key);
    // The order is part of the check, and the index 2 used below for the scope depends on it.
    EXPECT_EQ(keys, (QStringList{"size", "game_id", "scope", "local_entry", "outside_entry", "goal",
                                 "voice_required", "hide_members", "terms", "terms_required"}));
    EXPECT_EQ(setup[2].second.toString(), "everywhere");
}

TEST(GameSearch, ShowsHiddenMembersOnlyToThoseInside)
{
    GameSearch local(QStringLiteral("103"), QStringLiteral("730001"), QStringLiteral("1"),
                     SearchScope::Server, 4);
    local.hideMembers = true;
    // A local search has no server to ask, so whoever is in the given room list counts as inside.
    EXPECT_TRUE(local.showsMembersTo(QStringLiteral("2"), {"1", "2"}));
    EXPECT_FALSE(local.showsMembersTo(QStringLiteral("3"), {"1", "2"}));
    GameSearch live = liveSearch();
    live.receive(snapshotOf(teamJson(R"("hide_members":true)")));
    // For a live search the server's `inside` decides and the room list is ignored: account 2 is
    // in the room here and still sees nothing, while below an empty room is no obstacle.
    EXPECT_FALSE(live.showsMembersTo(QStringLiteral("2"), {"2"}));
    live.receive(snapshotOf(teamJson(R"("hide_members":true,"inside":true)")));
    EXPECT_TRUE(live.showsMembersTo(QStringLiteral("2"), {}));
    // Inside already: no request at all.
    EXPECT_TRUE(runTask(live.reserve()));
}

} // namespace

} // namespace tarvolin
