// The store's team sessions over the fake backend and a real gateway: the teams of the rooms in
// step with the server, the commands through the one writer with their resend, creating and
// changing a team, the team's own room, the running sessions of a server and hidden members.
#include "state/teams/teams.h"

#include "api/models/guild_view.h"
#include "api/models/team_snapshot.h"
#include "state/teams/team_finder.h"

#include "../workspace_fixture.h"
#include "support/named_cases.h"

#include <QJsonDocument>

#include <functional>

namespace tarvolin {

namespace {

// Drives the store's Teams in a real Workspace, with the fake server holding the truth. READY
// starts a first sync, which reads the user's teams and sets which room holds which team; later
// syncs come from events, from a refused command or from the tests, and drop what the server no
// longer lists. Commands carry the revision of the team they were given for, and their answer
// updates the same search object in place. Tests call readyWith first, then change the server's
// reply before causing the next sync.
constexpr const char *kMine = "/api/v1/game-sessions/mine";
constexpr const char *kCommands = "/api/v1/game-sessions/5/commands";

// Team 5 in voice room 103 of server 10 by default; `rest` adds or overrides members.
QByteArray teamJson(const QByteArray &rest = {}, const QByteArray &id = "5",
                    const QByteArray &room = "103", qint64 revision = 3)
{
    QByteArray json = R"({"id":")" + id + R"(","room_id":")" + room
                      + R"(","game_id":"730001","revision":)" + QByteArray::number(revision)
                      + R"(,"scope":"server")";
    // A default is added when `rest` does not name the member, so no key appears twice in the
    // object. Leader "2" is someone else, as the user of the store is account "1".
    if (!rest.contains("\"leader_id\""))
        json += R"(,"leader_id":"2")";
    if (!rest.contains("\"size\""))
        json += R"(,"size":4)";
    // `rest` is a raw list of members without braces or a leading comma.
    if (!rest.isEmpty())
        json += "," + rest;
    return json + "}";
}

QByteArray mine(const QByteArrayList &teams)
{
    return R"({"items":[)" + teams.join(',') + R"(],"personal":true})";
}

// Owns the task and the flag in its frame, so the caller may return before the task ends.
QCoro::Task<> flagged(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

// Adds to the workspace fixture a store whose Teams is the real one, and helpers that bring it to
// a known state by a sync.
class TeamSessions : public WorkspaceFixture
{
protected:
    // The store again, with its own team sessions in place of the logged ones.
    TeamSessions()
    {
        WorkspaceServices own = loggedServices();
        own.teams.reset();
        own.teamFinder.reset();
        // The old store goes before the new one is built, so two stores are not attached to the
        // same gateway at once.
        store.reset();
        store = std::make_unique<Workspace>(api, gateway, Me{.id = "1", .displayName = "Me"},
                                            preferences, timing, std::move(own));
        // The store is also the context of the connection, which therefore ends with it.
        QObject::connect(store.get(), &Workspace::changed, store.get(), [this] { ++changes; });
        // Answers the requests for game cards, which the tests here do not look at.
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
        // The name that the team's own room takes further below.
        services.gameTeamNames.insert("730001", "Team · Night Raid");
    }

    // READY with team sessions on, the server's teams of the user as given.
    void readyWith(const QByteArrayList &teams)
    {
        // Set before READY, because READY itself causes the sync that reads it.
        backend.on("GET", kMine, FakeReply::json(200, mine(teams)));
        ready(readyJson(kGuilds, R"("features":["game_sessions"])"));
        // Expects the first request for the teams, so it fits one call per test.
        ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", kMine).size() == 1; }));
        syncs = 1;
        // The request's arrival does not mean that its answer has been applied, so this waits for
        // a room to show up. With no teams there is nothing to see, and it returns at once.
        ASSERT_TRUE(waitUntil([&] { return teams.isEmpty() || !teamsStore().roomSearches().isEmpty(); }));
    }

    // Runs one sync to its end with the answer given.
    void syncWith(const QByteArrayList &teams)
    {
        // A standing reply: later syncs, such as the one after a 409, get the same teams until it
        // is replaced.
        backend.on("GET", kMine, FakeReply::json(200, mine(teams)));
        runTask(teamsStore().syncMatches());
    }

    Teams &teamsStore() { return store->teams(); }
    // Null when the room has no team.
    GameSearch *room(const QString &id) { return teamsStore().roomSearch(id); }
    // An unknown id gives an empty pointer and leaves the map as it is.
    Teams::Search shared(const QString &teamId) { return teamsStore().searches().value(teamId); }

    // The bodies of the commands sent to team 5, as JSON texts.
    QStringList commandBodies() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requestsTo("POST", kCommands))
            out.append(QString::fromUtf8(request.body));
        return out;
    }

    std::shared_ptr<bool> begin(QCoro::Task<> task)
    {
        auto done = std::make_shared<bool>(false);
        // The lambda refers to the parameter, so it has to run before begin returns, and once,
        // since it moves the task out.
        scope.start([&] { return flagged(std::move(task), done); }, QStringLiteral("test"));
        return done;
    }

    int syncs = 0;
    // A member of the derived class, so it is destroyed before the store in the base, which its
    // tasks use.
    TaskScope scope;
};

TEST_F(TeamSessions, KeepsTheTeamsOfTheRoomsAndDropsASupersededSync)
{
    readyWith({teamJson()});
    ASSERT_TRUE(room("103"));
    EXPECT_EQ(room("103")->id, "5");
    EXPECT_TRUE(teamsStore().finder().personal());

    // The older sync answers last and names another team in another room; taking it over would
    // undo the newer answer.
    backend.once("GET", kMine, FakeReply::json(200, mine({teamJson({}, "6", "202")})).delayed(300ms));
    backend.once("GET", kMine, FakeReply::json(200, mine({teamJson(R"("terms":"newer")", "5", "103", 4)})));
    const auto first = begin(teamsStore().syncMatches());
    ASSERT_TRUE(backend.waitForRequests(backend.requests().size() + 1));
    const auto second = begin(teamsStore().syncMatches());
    // Waits for both, so the late answer has come in before the rooms are checked.
    ASSERT_TRUE(waitUntil([&] { return *first && *second; }));
    EXPECT_EQ(room("202"), nullptr);
    EXPECT_EQ(room("103")->terms, "newer");
    // The dropped answer leaves no trace in the teams by id either, not just in the rooms.
    EXPECT_FALSE(teamsStore().searches().contains("6"));

    // A room whose team the server no longer lists is forgotten, and so is the team.
    syncWith({});
    EXPECT_EQ(room("103"), nullptr);
    EXPECT_TRUE(teamsStore().searches().isEmpty());
}

TEST_F(TeamSessions, TellsTheShellOfAnotherTeamInTheRoomOnce)
{
    readyWith({teamJson()});
    backend.on("GET", kMine, FakeReply::json(200, mine({teamJson({}, "7")})));
    // The event names team 7, and the sync then finds it in room 103 in place of team 5.
    dispatch("SESSION_CHANGED", R"({"id":"7"})");
    ASSERT_TRUE(waitUntil([&] { return room("103") && room("103")->id == "7"; }));
    // The call holds the room, the leader, the game and the team, in that order.
    EXPECT_EQ(services.calls.filter("room.game"), QStringList{"room.game 103 2 730001 7"});

    // Nothing for a team the user leads, nor for a sync no event named.
    backend.on("GET", kMine, FakeReply::json(200, mine({teamJson(R"("leader_id":"1")", "8")})));
    dispatch("SESSION_CHANGED", R"({"id":"8"})");
    ASSERT_TRUE(waitUntil([&] { return room("103") && room("103")->id == "8"; }));
    // Team 9 is led by someone else, but no event named it; the count stays at the one call for
    // team 7.
    syncWith({teamJson({}, "9")});
    EXPECT_EQ(services.calls.filter("room.game").size(), 1) << services.calls.join('\n').toStdString();
}

struct Command
{
    const char *name;
    // Raw members as teamJson takes them; empty for the default team.
    QByteArray team;                                  // members of team 5
    std::function<void(Workspace &, GameSearch &)> run;
    QString body;                                     // of the command sent
};

// The fixture is already a gtest fixture, so the parameter comes through the interface instead of
// TestWithParam, which would bring in a second testing::Test base.
class Commands : public TeamSessions, public testing::WithParamInterface<Command>
{
};

TEST_P(Commands, GoThroughTheWriterWithTheRevision)
{
    const Command &row = GetParam();
    readyWith({teamJson(row.team)});
    // Repeats the row's members so that the answer differs from the team in revision and terms
    // alone. The comma is added just for a row with members; a leading one would break the JSON.
    backend.on("POST", kCommands, FakeReply::json(200, teamJson((row.team.isEmpty() ? "" : row.team + ",") + R"("terms":"answered")", "5", "103", 4)));
    GameSearch &search = *room("103");
    row.run(*store, search);
    // The body is recorded before the answer is applied, so the wait also needs the search to be
    // idle again.
    ASSERT_TRUE(waitUntil([&] { return !commandBodies().isEmpty() && !search.busy(); }));
    // Comparing the whole list also shows that one command was sent, not two.
    EXPECT_EQ(commandBodies(), QStringList{row.body});
    EXPECT_TRUE(backend.requestsTo("POST", kCommands)[0].header("Idempotency-Key"));
    // The answer is the team as it is now.
    EXPECT_EQ(search.revision, 4);
    EXPECT_EQ(search.terms, "answered");
    EXPECT_FALSE(search.error());
}

// start() picks its action by the team's state: "activate" while it is not active, "start" once it
// is. apply("1", false) becomes "withdraw" with the requirement version 2 the team was read with,
// and names no account, whereas admit names its target.
const Command kCommandRows[] = {
    {"FirstStartActivates", {}, [](Workspace &, GameSearch &s) { s.start(); },
     R"({"action":"activate","revision":3})"},
    {"LaterStartStarts", R"("active":true)", [](Workspace &, GameSearch &s) { s.start(); },
     R"({"action":"start","revision":3})"},
    {"Stop", R"("active":true,"enabled":true)", [](Workspace &, GameSearch &s) { s.stop(); },
     R"({"action":"stop","revision":3})"},
    {"WithdrawSendsNoAccount", R"("requirement_version":2)",
     [](Workspace &, GameSearch &s) { s.apply("1", false); },
     R"({"action":"withdraw","revision":3,"requirement_version":2})"},
    {"Answer", {}, [](Workspace &, GameSearch &s) { s.answer("1", true); },
     R"({"action":"answer","revision":3,"yes":true})"},
    {"Admit", {}, [](Workspace &, GameSearch &s) { s.admit("4"); },
     R"({"action":"admit","revision":3,"target":"4"})"},
};

INSTANTIATE_TEST_SUITE_P(Teams, Commands, testing::ValuesIn(kCommandRows), CaseName());

TEST_F(TeamSessions, SendsOneCommandAtATimeAndKeepsTheRefusal)
{
    readyWith({teamJson()});
    backend.once("POST", kCommands, FakeReply::json(400, R"({"error":"bad_state"})").delayed(100ms));
    GameSearch &search = *room("103");
    // The lambda captures nothing and takes the search as an argument, because the closure is gone
    // before the coroutine ends and captures would dangle.
    const auto first = begin([](GameSearch &s) -> QCoro::Task<> {
        co_await s.send("stop");
    }(search));
    EXPECT_TRUE(search.busy());
    // Refused at once with false while the first command is under way; the single body below shows
    // that it was not sent later either.
    EXPECT_FALSE(runTask(search.send("start")));
    ASSERT_TRUE(waitUntil([&] { return *first; }));
    EXPECT_EQ(commandBodies().size(), 1);
    // The refusal is kept as text on the search, so the view that shows the team can tell it.
    EXPECT_EQ(search.error(), "ApiError(400, bad_state)");
    EXPECT_FALSE(search.busy());
}

TEST_F(TeamSessions, SendsARefusedAnswerOnceMoreAgainstTheNewerRevision)
{
    readyWith({teamJson(R"("requirement_version":2)")});
    // The reference stays good through the syncs below because they still list team 5 and update
    // the same object.
    GameSearch &search = *room("103");
    // The writer syncs on the 409: the team moved on, its requirements did not.
    backend.on("GET", kMine, FakeReply::json(200, mine({teamJson(R"("requirement_version":2)", "5", "103", 6)})));
    // The order is: revision 3 is refused, the sync brings revision 6, the answer goes out again
    // with 6, and its reply sets 7.
    backend.once("POST", kCommands, FakeReply::json(409, R"({"error":"stale_revision"})"));
    backend.once("POST", kCommands, FakeReply::json(200, teamJson(R"("requirement_version":2)", "5", "103", 7)));
    // True, since the resend succeeded; the caller does not learn of the refusal in between.
    EXPECT_TRUE(runTask(search.send("answer", {{"yes", true}})));
    EXPECT_EQ(commandBodies(), (QStringList{R"({"action":"answer","revision":3,"yes":true})",
                                            R"({"action":"answer","revision":6,"yes":true})"}));
    EXPECT_EQ(search.revision, 7);

    // New requirements: the refusal stands.
    backend.on("GET", kMine, FakeReply::json(200, mine({teamJson(R"("requirement_version":3)", "5", "103", 9)})));
    backend.once("POST", kCommands, FakeReply::json(409, R"({"error":"stale_revision"})"));
    EXPECT_FALSE(runTask(search.send("answer", {{"yes", true}})));
    // Two bodies from the first part and one from this; a resend would have made four.
    EXPECT_EQ(commandBodies().size(), 3);
    EXPECT_EQ(search.error(), "ApiError(409, stale_revision)");
}

TEST_F(TeamSessions, LeavingTheRoomLeavesItsTeamAndResyncs)
{
    readyWith({teamJson(R"("active":true,"inside":true)")});
    backend.on("POST", kCommands, FakeReply::json(200, "{}"));
    // Replaces the standing reply, so the sync after leaving finds no team.
    backend.on("GET", kMine, FakeReply::json(200, mine({})));
    runTask(teamsStore().leaveTeamVoice("202"));   // no team there
    runTask(teamsStore().leaveTeamVoice("103"));
    EXPECT_EQ(commandBodies(), QStringList{R"({"action":"leave","revision":3})"});
    // One request from READY and one after leaving room 103; room 202, without a team, caused
    // neither a command nor a sync.
    EXPECT_EQ(backend.requestsTo("GET", kMine).size(), 2);
    EXPECT_EQ(room("103"), nullptr);
}

TEST_F(TeamSessions, CreatesATeamOrChangesTheRoomsTeam)
{
    readyWith({});
    // A draft of the user's own that the store does not hold; passing nullptr as the kept team
    // makes saveTeam create one.
    GameSearch draft("103", "730001", "1", SearchScope::Server, 3);
    draft.terms = "be nice";
    backend.once("POST", "/api/v1/game-sessions", FakeReply::json(200, teamJson(R"("leader_id":"1")", "5")));
    const Teams::Search made = runTask(teamsStore().saveTeam(draft, nullptr, false));
    ASSERT_TRUE(made);
    // The returned search is the very object the room now holds, not a copy.
    EXPECT_EQ(room("103"), made.get());
    EXPECT_TRUE(made->live());
    const FakeRequest create = backend.requestsTo("POST", "/api/v1/game-sessions").last();
    // The whole setup is sent, defaults included, and the draft's room goes out as the origin.
    EXPECT_EQ(create.body, R"({"size":3,"game_id":"730001","scope":"server","local_entry":"open",)"
                           R"("outside_entry":"request","goal":"any","voice_required":false,)"
                           R"("hide_members":false,"terms":"be nice","terms_required":false,"origin_id":"103"})");
    EXPECT_TRUE(create.header("Idempotency-Key"));

    // For everyone: no room of origin.
    backend.once("POST", "/api/v1/game-sessions", FakeReply::json(200, teamJson({}, "6", "950")));
    runTask(teamsStore().saveTeam(draft, nullptr, true));
    EXPECT_FALSE(backend.requestsTo("POST", "/api/v1/game-sessions").last().body.contains("origin_id"));

    // A kept team gets the "change" command with the setup.
    backend.once("POST", kCommands, FakeReply::json(200, teamJson(R"("size":3)", "5", "103", 4)));
    // The draft now differs from the kept team, which still has revision 3 and size 4.
    draft.size = 5;
    // Changing gives back the same object, so whoever holds the team sees the new values.
    EXPECT_EQ(runTask(teamsStore().saveTeam(draft, made, false)), made);
    // The size comes from the draft, the revision from the kept team; the rest of the setup
    // follows and is not compared here.
    EXPECT_TRUE(commandBodies().last().startsWith(R"({"action":"change","revision":3,"size":5,"game_id":"730001")"));

    // A refused create is told in the draft.
    backend.once("POST", "/api/v1/game-sessions", FakeReply::json(403, R"({"error":"no_room"})"));
    // With no kept team to carry the error, the draft gets it, and the null result tells the
    // caller that nothing was made.
    EXPECT_EQ(runTask(teamsStore().saveTeam(draft, nullptr, false)), nullptr);
    EXPECT_EQ(draft.error(), "ApiError(403, no_room)");
}

TEST_F(TeamSessions, EntersTheTeamsOwnRoomAndClosesItWhenTheTeamGoes)
{
    // An isolated team that the user is inside, in a room of its own, 950.
    readyWith({teamJson(R"("isolated":true,"inside":true,"roster":["2","1"],"size":5)", "5", "950")});
    ASSERT_TRUE(teamsStore().teamSearch());
    const std::optional<Channel> made = store->channelById("950");
    ASSERT_TRUE(made);
    // The channel is made up from the team: its name from the service filled in the constructor,
    // its limit from the team's size of 5.
    EXPECT_EQ(made->name, "Team · Night Raid");
    EXPECT_EQ(made->voiceLimit, 5);
    EXPECT_EQ(made->kind, ChannelKind::Voice);

    // The order of the members given is the order of the voice states checked below.
    teamsStore().enterTeam(shared("5"), *made, {"2", "1"});
    const QList<VoiceState> states = store->calls().voiceIn("950");
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0].accountId, "2");
    EXPECT_FALSE(states[0].selfMute);
    // The user's own entry starts muted; the other member's does not.
    EXPECT_TRUE(states[1].selfMute);
    EXPECT_TRUE(store->place().teamRoomShown());
    EXPECT_EQ(store->place().channelId(), "950");

    // The server no longer lists the team, and this one sync has to undo all of it: the room
    // shown, the selected channel, the voice states and the team itself.
    syncWith({});
    EXPECT_FALSE(store->place().teamRoom());
    EXPECT_FALSE(store->place().teamRoomShown());
    EXPECT_EQ(store->place().channelId(), std::nullopt);
    EXPECT_TRUE(store->calls().voiceIn("950").isEmpty());
    EXPECT_FALSE(teamsStore().teamSearch());
    EXPECT_FALSE(teamsStore().searches().contains("5"));
}

TEST_F(TeamSessions, ListsAServersRunningSessionsAndAPausedOneOnlyWhenFull)
{
    // Team 5 is active and enabled. Team 6 is paused but full, 4 of 4, and its origin 103 places
    // it in server 10 although it sits in room 950. Team 7 is paused with 2 of 4, and team 8 is
    // enabled but not active.
    readyWith({teamJson(R"("active":true,"enabled":true)", "5", "103"),
               teamJson(R"("active":true,"occupied":4,"origin_id":"103")", "6", "950", 1),
               teamJson(R"("active":true,"occupied":2)", "7", "202"),
               teamJson(R"("enabled":true)", "8", "960")});
    const GuildView *ten = store->servers().guildView("10");
    ASSERT_TRUE(ten);
    QStringList listed;
    for (const auto &search : teamsStore().serverGames(*ten))
        listed.append(*search->id);
    // The order is that of the server's answer.
    EXPECT_EQ(listed, (QStringList{"5", "6"}));
    const GuildView *twenty = store->servers().guildView("20");
    EXPECT_TRUE(teamsStore().serverGames(*twenty).isEmpty());   // 7 is paused and not full
}

TEST_F(TeamSessions, NeverNamesMembersHiddenFromTheUser)
{
    // The server sends the name of account 8 along, yet the store must not take it over while the
    // user is outside the team. Team 6 hides nobody and shows the contrast.
    readyWith({teamJson(R"("hide_members":true,"names":{"8":"Eight"})", "5", "103"),
               teamJson(R"("names":{"9":"Nine"})", "6", "202")});
    EXPECT_EQ(store->people().nameOf("8"), "…");
    EXPECT_EQ(store->people().nameOf("9"), "Nine");
    // Being inside the team lifts the hiding, and the same name is now used.
    syncWith({teamJson(R"("hide_members":true,"inside":true,"names":{"8":"Eight"})", "5", "103")});
    EXPECT_EQ(store->people().nameOf("8"), "Eight");
}

} // namespace

} // namespace tarvolin
