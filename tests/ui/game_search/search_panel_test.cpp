// The room's search panel over the fake backend: what the leader and a member see in each state,
// who can join from the room and how, the requests, the answer flip, the failure box with its
// kind and a Retry that sends the failed command again, and the end of the game.
#include "ui/game_search/search_panel.h"

#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "ui/partner_events/ask_views.h"
#include "support/named_cases.h"
#include "support/wait_until.h"
#include "team_room_fixture.h"

#include <QAbstractButton>
#include <QLabel>

namespace tarvolin {

namespace {

// Checks the search panel by finding its parts through their object names. Searches are read from
// canned team JSON before a panel is built on them. One table fixes which parts exist for each
// state and role. The acting tests register the reply to the command first, press a button, and
// then wait until the search is no longer busy, because the answer changes the search and the
// panel follows it. The last table asks joinOfferOf directly, without a widget.
struct ShownCase
{
    const char *name;
    // JSON members without the braces around them, put into the team by teamJson().
    QByteArray team;
    // The user is "1", so "1" here gives the leader's view and "2" a member's.
    QByteArray leader;
    // The seats of the voice room; 0 means no limit.
    int limit;
    bool join;                  // the user's voice is in the room
    QStringList shown;          // object names present
    QStringList hidden;         // object names absent
};

// Three voices in the room, so a limit of 3 means it is full.
const QByteArrayList kStates{voiceStateJson("1"), voiceStateJson("2"), voiceStateJson("3")};

// Joining depends on more than the search: the member must be in the room's voice, and an isolated
// search shows no joining part even then. Invite-only keeps that part but has neither button in
// it. Without "local_entry" a member joins directly. Having applied replaces asking with
// withdrawing, and being admitted brings the join button. For the leader, a full team has neither
// start nor stop, and a full voice room takes away start but leaves stop.
const ShownCase kShown[] = {
    {"offered_leader", R"("active":false)", "1", 0, false,
     {"search-line", "search-start", "search-change", "search-end"}, {"search-skip", "search-suggests"}},
    {"offered_member", R"("active":false)", "2", 0, false, {"search-suggests", "search-skip", "search-answer-join"},
     {"search-line", "search-change", "search-end"}},
    {"offered_member_answered", R"("active":false,"answers":{"1":true})", "2", 0, false,
     {"search-answered", "search-change-answer"}, {"search-skip"}},
    {"searching_leader", R"("active":true,"enabled":true,"occupied":2)", "1", 0, false,
     {"search-line", "search-stop"}, {"search-joining"}},
    {"searching_member_joins_open", R"("active":true,"enabled":true,"occupied":2)", "2", 0, true,
     {"search-line", "search-join"}, {"search-ask"}},
    {"searching_member_asks", R"("active":true,"enabled":true,"occupied":2,"local_entry":"request")", "2", 0, true,
     {"search-ask"}, {"search-join"}},
    {"searching_member_invite_only", R"("active":true,"enabled":true,"occupied":2,"local_entry":"invite")", "2", 0,
     true, {"search-joining"}, {"search-ask", "search-join"}},
    {"member_requested", R"("active":true,"enabled":true,"occupied":2,"applicants":["1"])", "2", 0, true,
     {"search-withdraw"}, {"search-ask"}},
    {"member_admitted", R"("active":true,"enabled":true,"occupied":2,"admitted":["1"])", "2", 0, true,
     {"search-join"}, {"search-withdraw"}},
    {"member_not_in_voice", R"("active":true,"enabled":true,"occupied":2)", "2", 0, false, {"search-line"},
     {"search-joining"}},
    {"isolated_never_joins", R"("active":true,"enabled":true,"occupied":2,"isolated":true)", "2", 0, true, {},
     {"search-joining"}},
    {"paused_leader", R"("active":true,"enabled":false,"occupied":2)", "1", 0, false,
     {"search-line", "search-start"}, {"search-stop"}},
    {"full_leader", R"("active":true,"enabled":true,"occupied":4)", "1", 0, false, {"search-line"},
     {"search-start", "search-stop"}},
    {"no_seat_leader", R"("active":true,"enabled":true,"occupied":2)", "1", 3, false,
     {"search-line", "search-stop"}, {"search-start"}},
    {"no_seat_stopped_leader", R"("active":true,"enabled":false,"occupied":2)", "1", 3, false, {"search-line"},
     {"search-start", "search-stop"}},
};

// TeamRoom is already a test fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second testing::Test base.
class SearchPanelShown : public TeamRoom, public testing::WithParamInterface<ShownCase> {};

// Tells whether the part exists anywhere below root, not whether it is visible.
bool has(QWidget *root, const QString &name)
{
    return root->findChild<QWidget *>(name) != nullptr;
}

TEST_P(SearchPanelShown, ByStateAndRole)
{
    const ShownCase &c = GetParam();
    readyTeams({teamJson(c.team, c.leader)}, kStates, c.limit);
    ASSERT_TRUE(search());
    // Joined before the panel is built, so its first build already sees the call and the checks
    // need no wait.
    if (c.join)
        joinCall("103");
    SearchPanel panel(*store, &voice, {.room = lounge(), .onGames = [] {}}, &window);
    for (const QString &name : c.shown)
        EXPECT_TRUE(has(&panel, name)) << name.toStdString();
    for (const QString &name : c.hidden)
        EXPECT_FALSE(has(&panel, name)) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SearchPanel, SearchPanelShown, testing::ValuesIn(kShown), CaseName());

class SearchPanelAct : public TeamRoom
{
protected:
    QString textOf(QWidget *root, const char *name) { return shownText(root, name); }
    void press(QWidget *root, const char *name)
    {
        // Takes the first match below root. Names repeat from one applicant's row to the next, so
        // a press meant for one person has to be given that row as root.
        auto *button = root->findChild<QAbstractButton *>(QString::fromLatin1(name));
        // The name is printed because a null button alone would not tell which press failed.
        ASSERT_TRUE(button) << name;
        button->click();
    }
};

TEST_F(SearchPanelAct, ARoomWithoutASearchIsEmpty)
{
    readyTeams({}, kStates);
    SearchPanel panel(*store, &voice, {.room = lounge()}, &window);
    // A maximum height of 0 keeps the empty panel from taking space in the room's layout.
    EXPECT_EQ(panel.maximumHeight(), 0);
    EXPECT_TRUE(panel.findChildren<QLabel *>().isEmpty());
}

TEST_F(SearchPanelAct, RequestsCountApplicantsAndAdmittedOnlyWait)
{
    readyTeams({teamJson(R"("active":true,"enabled":true,"occupied":2,"applicants":["2","3"],"admitted":["4"],"terms_required":true)")},
               kStates);
    SearchPanel panel(*store, &voice, {.room = lounge()}, &window);
    // Applicants "2" and "3" make the 2. "4" is already admitted and so is not counted as a
    // request.
    EXPECT_EQ(textOf(&panel, "search-requests"), "Requests · 2");
    EXPECT_EQ(panel.findChildren<QWidget *>(QStringLiteral("search-applicant")).size(), 2);
    const QList<QWidget *> waiting = panel.findChildren<QWidget *>(QStringLiteral("search-admitted"));
    ASSERT_EQ(waiting.size(), 1);
    // An admitted person has nothing left to be decided, so their row carries no admit button.
    EXPECT_FALSE(waiting.first()->findChild<QWidget *>(QStringLiteral("search-admit")));
    backend.on("POST", kCommands, FakeReply::json(200, teamJson(R"("active":true,"enabled":true,"occupied":2)", "1", 4)));
    // The search for the button starts at the first applicant's row; the target "2" checked below
    // shows that the rows keep the order of the list.
    press(panel.findChildren<QWidget *>(QStringLiteral("search-applicant")).first(), "search-admit");
    // A sent request is not enough: the reply still has to be applied, and busy() drops after
    // that.
    ASSERT_TRUE(waitUntil([&] { return actionsSent().size() == 1 && !search()->busy(); }));
    EXPECT_EQ(actionsSent(), QStringList{"admit"});
    EXPECT_TRUE(backend.requestsTo("POST", kCommands).first().body.contains(R"("target":"2")"));
}

TEST_F(SearchPanelAct, PartnerJoinRequestsStandInForTheApplicantsWhileThereAreAny)
{
    readyTeams({teamJson(R"("active":true,"enabled":true,"occupied":2,"applicants":["2"])")}, kStates, 0,
               R"(["game_sessions","party_intersection","partners"])");
    // Publishes a new partners state and returns whether it arrived. The version must differ from
    // call to call, because the wait recognises the new state by it; with a repeated number it
    // could end on the old one. The asks are passed as a whole JSON member, key included.
    const auto readAsks = [&](int version, const QByteArray &asks) {
        backend.on("GET", "/api/v1/partners",
                   FakeReply::json(200, R"({"settings":{"version":)" + QByteArray::number(version)
                                            + R"(,"receive":true,"offers":true,"show_me":true,"personalize":true,)"
                                              R"("show_games":true,"show_hours":false,"show_week":false,)"
                                              R"("show_reviews":true,"reserve":3},)"
                                            + asks + "}"));
        store->partners().sync();
        return waitUntil([&] { return store->partners().version() == version && !store->partners().busy(); });
    };
    // The ask is for this room, and its end lies far ahead so that it does not lapse while the
    // test runs. Its player "7" is not the applicant "2", so the two lists cannot be confused.
    ASSERT_TRUE(readAsks(1, R"("asks":[{"room":"103","player":"7","name":"Ayla","until":"2099-01-01T00:00:00Z","state":"sent"}])"));
    SearchPanel panel(*store, &voice, {.room = lounge()}, &window);
    EXPECT_NE(panel.findChild<AskList *>(), nullptr);
    EXPECT_EQ(panel.findChild<QWidget *>(QStringLiteral("search-applicant")), nullptr);
    // Once they are answered, the applicants show again.
    ASSERT_TRUE(readAsks(2, R"("asks":[])"));
    // The panel is the same object as before. It has to notice the change in partners by itself,
    // which is why this is awaited and not checked at once.
    ASSERT_TRUE(waitUntil([&] { return panel.findChild<QWidget *>(QStringLiteral("search-applicant")) != nullptr; }));
    EXPECT_EQ(panel.findChild<AskList *>(), nullptr);
}

TEST_F(SearchPanelAct, ChangeAnswerFlipsIt)
{
    // "2" leads, so user "1" is a member, one who has already said yes.
    readyTeams({teamJson(R"("active":false,"answers":{"1":true})", "2")}, kStates);
    SearchPanel panel(*store, &voice, {.room = lounge()}, &window);
    backend.on("POST", kCommands, FakeReply::json(200, teamJson(R"("active":false,"answers":{"1":false})", "2", 4)));
    press(&panel, "search-change-answer");
    // The new wording comes from the answers in the reply, so seeing it shows that the reply
    // reached the panel.
    ASSERT_TRUE(waitUntil([&] { return textOf(&panel, "search-answered") == "You skipped this game" && !search()->busy(); }));
    // The button opens no question; it sends the opposite of the stored answer, here no after yes.
    EXPECT_TRUE(backend.requestsTo("POST", kCommands).first().body.contains(R"("yes":false)"));
}

// The leader's box words a failure by its kind, and Retry sends the command that failed.
TEST_F(SearchPanelAct, RetrySendsTheFailedCommandAgain)
{
    struct Row { FakeReply reply; const char *said; };
    // A 409 is an answer, so the text speaks of a refusal. A connection that is hung up gives no
    // answer, so it speaks of the connection.
    const Row rows[] = {
        {FakeReply::json(409, R"({"error":"conflict"})"), "That did not work: the server refused. Nothing has changed."},
        {FakeReply::hangUp(), "That did not work: no connection to the server. Nothing has changed."},
    };
    qint64 revision = 10;
    for (const Row &row : rows) {
        // Both rounds share one store, so the revisions keep rising: 20 and then 21 in the first
        // round, 30 and 31 in the second. No round brings a revision that was seen before.
        revision += 10;
        readyTeams({teamJson(R"("active":true,"enabled":true,"occupied":2,"applicants":["2"])", "1", revision)}, kStates);
        SearchPanel panel(*store, &voice, {.room = lounge()}, &window);
        backend.on("POST", kCommands, row.reply);
        press(panel.findChild<QWidget *>(QStringLiteral("search-applicant")), "search-decline");
        // The failure text and the end of busy() are both awaited, so Retry is pressed when the
        // failed command is over.
        ASSERT_TRUE(waitUntil([&] { return !textOf(&panel, "search-failed-text").isEmpty() && !search()->busy(); }));
        EXPECT_EQ(textOf(&panel, "search-failed-text"), QString::fromUtf8(row.said));
        // Replaces the failing reply for the same route, so that the retry succeeds.
        backend.on("POST", kCommands, FakeReply::json(200, teamJson(R"("active":true,"enabled":true,"occupied":2)", "1", revision + 1)));
        // The list of sent actions grows over both rounds, so the retry is recognised by growth
        // and not by a fixed count.
        const qsizetype before = actionsSent().size();
        press(&panel, "search-retry");
        ASSERT_TRUE(waitUntil([&] { return !search()->busy() && actionsSent().size() > before; }));
        EXPECT_EQ(actionsSent().last(), "decline");
        // A retry that succeeds also clears the error kept on the search.
        EXPECT_FALSE(search()->error().has_value());
    }
}

TEST_F(SearchPanelAct, ASearchWithoutATeamIdNeverOffersTheEnd)
{
    readyTeams({}, kStates);
    // Made by hand and not read from the server, so it has no team id. User "1" leads it, so the
    // missing id, not the role, is what keeps the end away.
    auto local = std::make_shared<GameSearch>(QStringLiteral("103"), QStringLiteral("730001"), QStringLiteral("1"),
                                              SearchScope::Server, 4);
    store->teams().keepSearch(local);
    SearchPanel panel(*store, &voice, {.room = lounge()}, &window);
    EXPECT_TRUE(has(&panel, QStringLiteral("search-game")));
    EXPECT_FALSE(has(&panel, QStringLiteral("search-end")));
}

TEST(JoinOffers, TheFirstCaseThatHolds)
{
    struct Row { const char *name; SearchEntry entry; bool enabled; std::int64_t occupied; QSet<QString> applicants;
                 QSet<QString> admitted; JoinOffer expected; };
    // The first row sets everything against person "9": invite only, stopped, 4 of 4 seats taken
    // and still listed as applicant. Being admitted outweighs it all and gives Reserve. In the
    // second row having applied comes before the entry rule, so the offer is Requested and not
    // AskForPlace. The last two differ from "open" in one value each: enabled off gives Stopped,
    // and 4 occupied of 4 gives NoPlaces.
    const Row rows[] = {
        {"admitted_wins", SearchEntry::Invite, false, 4, {"9"}, {"9"}, JoinOffer::Reserve},
        {"requested", SearchEntry::Request, true, 2, {"9"}, {}, JoinOffer::Requested},
        {"invite", SearchEntry::Invite, true, 2, {}, {}, JoinOffer::InviteOnly},
        {"request", SearchEntry::Request, true, 2, {}, {}, JoinOffer::AskForPlace},
        {"open", SearchEntry::Open, true, 2, {}, {}, JoinOffer::Join},
        {"stopped", SearchEntry::Open, false, 2, {}, {}, JoinOffer::Stopped},
        {"full", SearchEntry::Open, true, 4, {}, {}, JoinOffer::NoPlaces},
    };
    for (const Row &row : rows) {
        GameSearch search(QStringLiteral("103"), QStringLiteral("7"), QStringLiteral("1"), SearchScope::Server, 4);
        search.active = true;
        search.localEntry = row.entry;
        search.enabled = row.enabled;
        search.occupied = row.occupied;
        search.applicants = row.applicants;
        search.admitted = row.admitted;
        // Person "9" is not the leader "1", so the offer is the one an outsider would get.
        EXPECT_EQ(joinOfferOf(search, QStringLiteral("9"), {}), row.expected) << row.name;
    }
}

} // namespace

} // namespace tarvolin
