// The dev server's team sessions as the client reads them: every team it tells passes the team
// search's strict reading, the lists filter and page, commands move the revision on, and the
// members of a private team are not told to outsiders.
#include "dev_teams.h"

#include "api/models/team_snapshot.h"
#include "state/teams/game_search.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A fixed moment in milliseconds, handed to the constructor and to every command, so that what the
// teams answer does not hang on the clock of the machine that runs the tests.
constexpr qint64 kNow = 1'777'629'600'000;

// Goes through compact JSON text instead of copying values, so the models get what they would get
// from a reply: a field that does not survive being written and read again shows up here.
JsonValue parsed(const QJsonObject &object)
{
    return JsonValue::parse(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

JsonValue bodyOf(const DevTeams::Answer &answer)
{
    return parsed(answer.body);
}

// Every team of a list, read as the client reads it.
QList<std::shared_ptr<GameSearch>> read(const QJsonObject &list)
{
    QList<std::shared_ptr<GameSearch>> teams;
    for (const TeamSnapshot &item : TeamPageData::fromJson(parsed(list)).items) {
        // The search is opened on the item's own room and game and then handed the snapshot
        // through receive, the path by which the client takes in a team. The tests can then look
        // at fields as the client holds them, after its strict reading.
        auto search = std::make_shared<GameSearch>(item.roomId, item.gameId, "", SearchScope::Server, 2);
        search->receive(item);
        teams.append(search);
    }
    return teams;
}

class DevTeamsTest : public testing::Test
{
protected:
    // The account is 100. Room 2072 holds two others and rooms 2073 and 3003 are empty. The
    // fixture is built anew for each test, so hiding, stopping or creating a team in one test is
    // not seen by the next.
    DevTeams teams{"100", {{"200", "2072", {"101", "102"}}, {"200", "2073", {}}, {"300", "3003", {}}}, kNow};
};

TEST_F(DevTeamsTest, SeedsTheAccountsTeamsAndAFewDozenOthers)
{
    EXPECT_GE(teams.count(), 30);
    const auto mine = read(teams.mine());
    ASSERT_GE(mine.size(), 3);
    EXPECT_EQ(mine[0]->leaderId, "100");
    EXPECT_EQ(mine[0]->roomId, "2072");
    EXPECT_TRUE(mine[1]->inside);
    EXPECT_TRUE(mine[1]->isolated);
    EXPECT_NE(mine[1]->leaderId, "100");
    // Then one session of each other voice room of the account's servers, to join.
    QSet<QString> rooms{mine[0]->roomId, mine[1]->roomId};
    for (qsizetype i = 2; i < mine.size(); ++i) {
        EXPECT_FALSE(mine[i]->inside) << i;
        EXPECT_FALSE(rooms.contains(mine[i]->roomId)) << i;
        rooms.insert(mine[i]->roomId);
    }

    const auto listed = read(teams.page(QUrlQuery("limit=100")));
    EXPECT_GE(listed.size(), 20);
    bool hidden = false;
    for (const auto &team : listed) {
        EXPECT_TRUE(team->active && team->enabled);
        // A full team has nothing to offer a searcher: with a size of 4, a listed team has at most
        // 3 players.
        EXPECT_LT(*team->occupied, team->size);
        if (team->hideMembers && !team->inside) {
            hidden = true;
            EXPECT_TRUE(team->names.isEmpty());
            EXPECT_TRUE(team->roster.isEmpty());
        }
    }
    EXPECT_TRUE(hidden);
}

TEST_F(DevTeamsTest, FiltersAndPages)
{
    const QJsonObject first = teams.page(QUrlQuery("games=730002&limit=3&sort=fresh"));
    const auto page = read(first);
    ASSERT_EQ(page.size(), 3);
    for (const auto &team : page)
        EXPECT_EQ(team->gameId, "730002");
    EXPECT_EQ(first.value(u"per_game").toObject().keys(), QStringList{"730002"});
    const QString cursor = first.value(u"cursor").toString();
    ASSERT_FALSE(cursor.isEmpty());
    const auto next = read(teams.page(QUrlQuery("games=730002&limit=3&sort=fresh&cursor=" + cursor)));
    ASSERT_FALSE(next.isEmpty());
    // The cursor has to move the second page on. A cursor that was ignored would give the first
    // page again and fail on its first team.
    EXPECT_NE(next[0]->id, page[0]->id);
    EXPECT_FALSE(teams.games(QUrlQuery()).value(u"items").toArray().isEmpty());

    for (const auto &team : read(teams.page(QUrlQuery("no_mic=true&goal=win&limit=100")))) {
        EXPECT_FALSE(team->voiceRequired);
        EXPECT_EQ(team->goal, TeamGoal::Win);
    }
    // A hidden team leaves the list.
    const QString id = *page[0]->id;
    EXPECT_EQ(teams.hide(id, true).status, 204);
    for (const auto &team : read(teams.page(QUrlQuery("limit=100"))))
        EXPECT_NE(team->id, id);
}

TEST_F(DevTeamsTest, AnswersCommandsWithANewRevision)
{
    const auto led = read(teams.mine())[0];
    const DevTeams::Outcome stop = teams.command(*led->id, parsed({{"action", "stop"}, {"revision", qint64(led->revision)}}), kNow);
    ASSERT_EQ(stop.reply.status, 200);
    EXPECT_EQ(stop.changed, QStringList{*led->id});
    led->receive(TeamSnapshot::fromJson(bodyOf(stop.reply)));
    EXPECT_FALSE(led->enabled);
    // By now led holds the revision from the answer to the stop, so one less is a state that has
    // been overtaken. The command is refused with 409 instead of being applied to a team the
    // caller has not seen.
    EXPECT_EQ(teams.command(*led->id, parsed({{"action", "start"}, {"revision", qint64(led->revision - 1)}}), kNow).reply.status, 409);

    const auto other = read(teams.mine())[1];
    EXPECT_EQ(teams.command(*other->id, parsed({{"action", "stop"}, {"revision", qint64(other->revision)}}), kNow).reply.status, 403);
    EXPECT_EQ(teams.command("1", parsed({{"action", "join"}}), kNow).reply.status, 404);

    const DevTeams::Outcome made = teams.create(parsed({{"size", 3}, {"game_id", "730003"}, {"scope", "server"}, {"origin_id", "2073"}}), kNow);
    auto search = std::make_shared<GameSearch>("2073", "730003", "", SearchScope::Server, 2);
    search->receive(TeamSnapshot::fromJson(bodyOf(made.reply)));
    EXPECT_EQ(search->roomId, "2073");
    EXPECT_FALSE(search->active);
    EXPECT_EQ(search->size, 3);
}

TEST_F(DevTeamsTest, CountsThePeopleOfARoomsGamePick)
{
    const JsonValue started = bodyOf(teams.startPick("2072"));
    const QString id = started["id"].text();
    // The two occupants of room 2072 and the account itself make three. Starting again below joins
    // the same pick, and the account's yes then raises the covered count by exactly one.
    EXPECT_EQ(started["people"].size(), 3u);
    EXPECT_EQ(bodyOf(teams.startPick("2072"))["id"].text(), id);
    const JsonValue chosen = bodyOf(teams.participate(id, parsed({{"participating", true}})));
    EXPECT_EQ(chosen["covered"].integer(), started["covered"].integer() + 1);
    EXPECT_EQ(teams.pick("5").status, 404);
}

} // namespace

} // namespace tarvolin
