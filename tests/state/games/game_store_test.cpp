// The store's game members: READY starts the running-game watch, a hidden name and a privacy
// change look again, pins go through the catalog and read the account again, and the catalog and
// the watch end with the store.
#include "state/games/game_store.h"

#include "game_host_fixture.h"

#include "api/api_error.h"
#include "state/games/game_data.h"
#include "state/games/game_watch.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Runs the store with one game already in the host's answer, so the first look has something to
// report. The tests then read the bodies of the heartbeat requests in beats(): a further body
// shows that a look took place, and the last one shows what it reported.
class GameMembers : public GameHostFixture<WorkspaceFixture>
{
protected:
    GameMembers() { running = {ChannelValue::Map{{"exe", "valheim.exe"}, {"started", 1777633200000}}}; }

    QList<QByteArray> beats() const
    {
        QList<QByteArray> bodies;
        for (const FakeRequest &request : backend.requestsTo("PUT", "/api/v1/me/game"))
            bodies.append(request.body);
        return bodies;
    }
};

TEST_F(GameMembers, ReadyStartsTheWatchAndAHiddenNameLooksAgain)
{
    ready();
    // ready() does not wait for the first heartbeat. Having exactly one here is also the baseline:
    // the later wait for two can end only through a new request.
    ASSERT_TRUE(waitUntil([&] { return beats().size() == 1; }));
    EXPECT_TRUE(store->games().isStarted());
    ASSERT_TRUE(store->games().current());
    EXPECT_EQ(store->games().current()->name, u"Valheim");
    store->gameStore().hideGame("Valheim", true);
    EXPECT_EQ(preferences.hiddenGames(), QStringList{"Valheim"});
    // No look is called and no clock is moved here, so the second heartbeat must come from
    // hideGame() itself. Valheim has no catalog id in this test, so with its name hidden nothing
    // is left to report and the body is "{}".
    ASSERT_TRUE(waitUntil([&] { return beats().size() == 2; }));
    EXPECT_EQ(beats().last(), "{}");
}

TEST_F(GameMembers, APrivacyChangeLooksAgain)
{
    ready();
    ASSERT_TRUE(waitUntil([&] { return beats().size() == 1; }));
    // The account in this answer carries the new privacy, while the request changes show_game
    // alone.
    backend.on("PUT", "/api/v1/me/privacy", FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online","privacy":{"show_game":false,"record_play":false}})"));
    runTask(store->profile().setPrivacy({.showGame = false}));
    ASSERT_TRUE(waitUntil([&] { return beats().size() == 2; }));
    EXPECT_EQ(beats().last(), "{}");
}

struct PinCase
{
    const char *name;
    bool add;
    QByteArray method;
    FakeReply reply;
    // False means the server refuses the change: pinGame() throws and the account is not read.
    bool replaced;
};

const PinCase kPins[] = {
    {"pin", true, "PUT", FakeReply::json(200, "{}"), true},
    {"unpin", false, "DELETE", FakeReply::raw(204), true},
    {"sixth_pin_refused", true, "PUT", FakeReply::json(409, R"({"error":"profile_games_full"})"), false},
};

class Pins : public GameMembers, public testing::WithParamInterface<PinCase> {};

TEST_P(Pins, ReadTheAccountAgainOnlyWhenTheyWentThrough)
{
    backend.on(GetParam().method, "/api/v1/me/profile-games/730001", GetParam().reply);
    // Both successful cases get an account that still lists 730001, even the unpin. Seeing it
    // afterwards proves that the list came from this read and was not worked out locally.
    backend.on("GET", "/api/v1/me", FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me","status":"online","games":["730001"]})"));
    if (GetParam().replaced) {
        runTask(store->gameStore().pinGame("730001", GetParam().add));
        EXPECT_EQ(store->account().me().games, QStringList{"730001"});
    } else {
        EXPECT_THROW(runTask(store->gameStore().pinGame("730001", GetParam().add)), ApiError);
        EXPECT_TRUE(store->account().me().games.isEmpty());
        EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/me").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(GameStore, Pins, testing::ValuesIn(kPins), CaseName());

// A pin or unpin that went through is saved even when reading the account fails: the account
// shows the change at once and is read again later, so that a retry cannot act twice.
TEST_P(Pins, AreSavedWhenOnlyTheAccountReadFails)
{
    if (!GetParam().replaced)
        GTEST_SKIP() << "a refused change reads nothing";
    const QByteArray pinned = GetParam().add ? R"(["730001"])" : "[]";
    backend.on(GetParam().method, "/api/v1/me/profile-games/730001", GetParam().reply);
    // This failure answers the first account read, the standing reply below the later ones.
    backend.once("GET", "/api/v1/me", FakeReply::json(500, R"({"error":"internal"})"));
    backend.on("GET", "/api/v1/me", FakeReply::json(200, R"({"id":"1","username":"me","display_name":"Me again","status":"online","games":)" + pinned + "}"));
    // An unpin needs a pin to remove, otherwise the empty list expected below would prove nothing.
    if (!GetParam().add) {
        Me me = store->account().me();
        me.games = {"730001"};
        store->account().take(me);
    }
    EXPECT_NO_THROW(runTask(store->gameStore().pinGame("730001", GetParam().add)));
    EXPECT_EQ(store->account().me().games, GetParam().add ? QStringList{"730001"} : QStringList{});
    // The new display name marks the arrival of the later read, since the list of games looks the
    // same before and after it.
    ASSERT_TRUE(waitUntil([&] { return store->account().me().displayName == u"Me again"; }));
    EXPECT_EQ(store->account().me().games, GetParam().add ? QStringList{"730001"} : QStringList{});
    // One write in total: what is repeated is the read, not the pin or unpin.
    EXPECT_EQ(backend.requestsTo(GetParam().method, "/api/v1/me/profile-games/730001").size(), 1);
}

TEST_F(GameMembers, EndWithTheStore)
{
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[{"id":"730001"}]})"));
    // Puts a card in the catalog first, so that dispose() has something to drop.
    runTask(store->catalog().cards({"730001"}));
    ASSERT_TRUE(store->catalog().known("730001"));
    // The reference is used after dispose(), which stops the watch but must leave the object
    // alive.
    GameWatch &watch = store->games();
    watch.start();
    store->dispose();
    EXPECT_FALSE(store->catalog().known("730001"));
    EXPECT_TRUE(store->catalog().isClosed());
    EXPECT_FALSE(watch.isStarted());
}

} // namespace

} // namespace tarvolin
