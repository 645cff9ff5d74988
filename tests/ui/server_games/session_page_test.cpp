// A server's game session over the fake backend and the fake room: what its page shows, and the
// join of its team: asked first only when needed, the place reserved before the voice is joined,
// an isolated team's own room, and nothing sent after a dismissed dialog.
#include "ui/server_games/session_page.h"

#include "state/store/place.h"
#include "support/wait_until.h"
#include "ui/teams/join_team.h"
#include "../game_search/team_room_fixture.h"

#include <QCheckBox>
#include <QPushButton>

namespace tarvolin {

namespace {

// Fixture on top of TeamRoom, whose store, backend and voice it shares. A test first fills the
// store with readyTeams, then calls join() and waits on done, and last compares writes() with the
// POSTs it expects.
class ServerSession : public TeamRoom
{
protected:
    ServerSession()
    {
        window.show();
        backend.on("POST", "/api/v1/channels/103/voice", FakeReply::json(200, ticketJson("103")));
    }

    // Starts joinLocalTeam for channel 103 as a task and returns without waiting for it. The flag
    // is cleared first, so a test that waits on done sees the end of this join, whether it went
    // through or was cancelled.
    void join()
    {
        done = false;
        // The lambda captures nothing and takes the task and the flag as parameters. A coroutine
        // keeps its parameters in its own frame, while captures would stay in the lambda object,
        // which is gone once join() returns.
        auto run = [](QCoro::Task<> task, bool *flag) -> QCoro::Task<> {
            co_await std::move(task);
            *flag = true;
        };
        // A copy, so a later sync of the store does not change the search being joined. The result
        // of find is used unchecked: the test must have put a search for 103 in the store before.
        const Teams::Search held = *store->teams().roomSearches().find(QStringLiteral("103"));
        scope.start([&] { return run(joinLocalTeam(&window, lounge(), held, &voice, *store), &done); },
                    QStringLiteral("test"));
    }

    // The paths of the writes sent, in order.
    QStringList writes() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requests()) {
            // Reads are left out, so the list shows the order of the reservation and the voice
            // ticket whatever was loaded around them.
            if (request.method == "POST")
                out << QString::fromLatin1(request.path);
        }
        return out;
    }

    bool done = false;
    // Declared after done and therefore destroyed before it, as the task in the scope writes to
    // that flag.
    TaskScope scope;
};

// Pairs without the outer braces, so a test can append more, as in kOpen followed by "isolated".
// The roster holds "2" alone: the user, "1", is not on the team yet.
const QByteArray kOpen = R"("active":true,"enabled":true,"occupied":1,"roster":["2"])";

// Walks one search through its stages: inactive shows nothing, open shows the team, on the team
// but out of its voice still shows the team, and in the call shows the room.
TEST_F(ServerSession, ThePageFollowsTheSearchAndTheVoice)
{
    readyTeams({teamJson(R"("active":false)", "2")}, {voiceStateJson("2")});
    EXPECT_EQ(SessionPage::showsFor(*store, &voice, QStringLiteral("103")), SessionPage::Shows::Nothing);
    sync({teamJson(kOpen, "2", 4)});
    EXPECT_EQ(SessionPage::showsFor(*store, &voice, QStringLiteral("103")), SessionPage::Shows::Team);
    sync({teamJson(R"("active":true,"enabled":true,"inside":true,"occupied":2,"roster":["2","1"])", "2", 5)});
    // On the team but not in its voice: still the team's page.
    EXPECT_EQ(SessionPage::showsFor(*store, &voice, QStringLiteral("103")), SessionPage::Shows::Team);
    joinCall("103");
    EXPECT_EQ(SessionPage::showsFor(*store, &voice, QStringLiteral("103")), SessionPage::Shows::Room);
    // The same store without a voice falls back to the team, so Room depends on the voice passed
    // in and not on the roster alone.
    EXPECT_EQ(SessionPage::showsFor(*store, nullptr, QStringLiteral("103")), SessionPage::Shows::Team);
}

TEST_F(ServerSession, ReservesThePlaceBeforeTheVoice)
{
    readyTeams({teamJson(kOpen, "2")}, {voiceStateJson("2")});
    // The answer to the reservation already has the user in the roster. The voice ticket is asked
    // for after it, which the exact two-entry list below proves.
    backend.on("POST", kCommands, FakeReply::json(200, teamJson(R"("active":true,"enabled":true,"inside":true,"occupied":2,"roster":["2","1"])", "2", 4)));
    join();
    ASSERT_TRUE(waitUntil([&] { return done && voice.phase() == VoicePhase::Connected; }));
    EXPECT_EQ(writes(), (QStringList{kCommands, "/api/v1/channels/103/voice"}));
    EXPECT_TRUE(backend.requestsTo("POST", kCommands).first().body.contains(R"("action":"join")"));
    // The search has no terms and the user is in no other room, so there was nothing to ask.
    EXPECT_FALSE(window.findChild<JoinDialog *>());
}

// The search demands agreement to its terms, yet the user is already inside it. The join must
// finish with nobody there to answer a dialog, and the voice ticket is its single POST, with no
// second reservation.
TEST_F(ServerSession, OnTheTeamAlreadyJoinsTheVoiceAlone)
{
    readyTeams({teamJson(R"("active":true,"enabled":true,"inside":true,"terms_required":true,"terms":"Hazard 4","occupied":2,"roster":["2","1"])", "2")},
               {voiceStateJson("2")});
    join();
    ASSERT_TRUE(waitUntil([&] { return done && voice.phase() == VoicePhase::Connected; }));
    EXPECT_EQ(writes(), QStringList{"/api/v1/channels/103/voice"});
}

TEST_F(ServerSession, AnIsolatedTeamIsEnteredInARoomOfItsOwn)
{
    readyTeams({teamJson(kOpen + R"(,"isolated":true)", "2")}, {voiceStateJson("2")});
    backend.on("POST", kCommands, FakeReply::json(200, teamJson(R"("active":true,"enabled":true,"inside":true,"isolated":true,"occupied":2,"roster":["2","1"])", "2", 4)));
    join();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Holds a value once the isolated team is entered. It is asserted before the arrow is used,
    // because reading an empty optional is undefined.
    const std::optional<Channel> &room = store->place().teamRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->name, "Team · Night Raid");
    EXPECT_EQ(room->voiceLimit, 4);
}

TEST_F(ServerSession, InAnotherRoomTheUserIsAskedAndCancelSendsNothing)
{
    readyTeams({teamJson(kOpen, "2")}, {voiceStateJson("2")});
    backend.on("POST", "/api/v1/channels/101/voice", FakeReply::json(200, ticketJson("101")));
    joinCall("101");
    // Counted after the call in 101 is joined, so that call's own POST does not count against the
    // cancelled join.
    const qsizetype before = writes().size();
    join();
    // The dialog is opened by the running task, so it is waited for rather than expected right
    // after join().
    ASSERT_TRUE(waitUntil([&] { return window.findChild<JoinDialog *>() != nullptr; }));
    auto *dialog = window.findChild<JoinDialog *>();
    // No description to agree with: "Join" is there at once.
    EXPECT_TRUE(dialog->joinButton()->isEnabled());
    EXPECT_FALSE(dialog->agree());
    dialog->findChild<QPushButton *>(QStringLiteral("join-cancel"))->click();
    // Cancelling must also end the task. The writes are compared after that, when the join can
    // send nothing more.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(writes().size(), before);
}

TEST_F(ServerSession, AgreementHoldsJoinUntilTicked)
{
    readyTeams({teamJson(kOpen + R"(,"terms_required":true,"terms":"Hazard 4")", "2")}, {voiceStateJson("2")});
    join();
    ASSERT_TRUE(waitUntil([&] { return window.findChild<JoinDialog *>() != nullptr; }));
    auto *dialog = window.findChild<JoinDialog *>();
    ASSERT_TRUE(dialog->agree());
    EXPECT_FALSE(dialog->joinButton()->isEnabled());
    dialog->agree()->click();
    EXPECT_TRUE(dialog->joinButton()->isEnabled());
    // Closes the dialog so that the waiting task ends inside the test instead of being left open
    // at teardown.
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

} // namespace

} // namespace tarvolin
