// Join requests: the leader's split into pending requests and held seats, what the leader learns
// of an asker, the asker's count of open requests, and on the fake backend the leader's list
// admitting and declining through the team search, and the asker's own request in each state.
#include "partner_events_fixture.h"

#include "ui/partner_events/ask_facts.h"
#include "ui/partner_events/ask_views.h"

#include "api/json_value.h"
#include "api/models/team_snapshot.h"
#include "l10n/l10n_en.h"
#include "state/teams/game_search.h"

#include "support/named_cases.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A fixed instant, so the deadlines built from it differ only by the minutes a case passes in.
const QDateTime kAt(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());

// Fills in only the deadline, the store and the state; the other fields of Ask keep their
// defaults. The minutes count from kAt, so 3 means a deadline of 12:03 UTC.
Ask ask(AskState state, int minutes, std::optional<QString> store = std::nullopt)
{
    return Ask{.until = kAt.addSecs(60 * minutes), .store = std::move(store), .state = state};
}

// QHash has no defined order, so the expected order has to come from the deadlines: room 9 ends at
// 12:01 and room 7 at 12:03, which gives 9, 7.
TEST(AskSplit, PendingThenHeldEachOldestFirstAndEndedOnesNowhere)
{
    // The ended requests share the one-minute deadline of room 9, so only their state can keep
    // them out of both lists.
    const QHash<QString, Ask> asks{{"7", ask(AskState::Sent, 3)},     {"8", ask(AskState::Accepted, 2)},
                                   {"9", ask(AskState::Sent, 1)},     {"10", ask(AskState::Declined, 1)},
                                   {"11", ask(AskState::Expired, 1)}, {"12", ask(AskState::Stopped, 1)}};
    const AskSplit split = askSplit(asks);
    QStringList pending, held;
    for (const RoomAsk &each : split.pending)
        pending << each.first;
    for (const RoomAsk &each : split.held)
        held << each.first;
    EXPECT_EQ(pending, (QStringList{"9", "7"}));
    EXPECT_EQ(held, QStringList{"8"});
    EXPECT_TRUE(askSplit({{"10", ask(AskState::Declined, 1)}}).pending.isEmpty());
}

// One row: what the asker sent, what the leader's team holds, and the facts and warning that must
// come out.
struct FactsCase
{
    const char *name;
    std::optional<QString> askStore;
    bool unknownFit;
    bool termsAccepted;
    // The agreement is told only when the team requires it: with termsAccepted true, the fact
    // appears for true here and is left out for false.
    bool termsRequired;
    std::optional<QString> myStore;
    // Unknown does not warn by itself. The first row has it with no stores and expects nothing,
    // while Epic against Steam with the same fit expects the warning.
    StoreFit fit;
    // In the order shown: the agreement comes before the store, and the store before the crossplay
    // note.
    QStringList facts;
    bool warning;
};

// The last row warns although the fit is Same and no store is named, because the flag on the
// request is enough. With a known Cross fit, a different store is named without a warning.
const FactsCase kFacts[] = {
    {"nothing_known", std::nullopt, false, false, false, std::nullopt, StoreFit::Unknown, {}, false},
    {"agreed_on_steam", QString("steam"), false, true, true, QString("steam"), StoreFit::Same,
     {"agrees with the description", "Steam"}, false},
    {"agreement_unasked", QString("steam"), false, true, false, std::nullopt, StoreFit::Same, {"Steam"}, false},
    {"other_store_unsure_fit", QString("epic"), false, false, false, QString("steam"), StoreFit::Unknown,
     {"Epic Games", "crossplay unknown"}, true},
    {"other_store_known_fit", QString("epic"), false, false, false, QString("steam"), StoreFit::Cross, {"Epic Games"},
     false},
    {"flagged_by_the_service", std::nullopt, true, false, false, std::nullopt, StoreFit::Same, {"crossplay unknown"},
     true},
};

// Empty because askFacts() works on plain values and needs neither the window nor the backend.
class AskFactsOf : public testing::TestWithParam<FactsCase>
{
};

TEST_P(AskFactsOf, TellTheLeaderWhatMattersAndWarnWhenCrossplayIsUnsure)
{
    const FactsCase &c = GetParam();
    TeamFields team;
    team.termsRequired = c.termsRequired;
    team.myStore = c.myStore;
    team.storeFit = c.fit;
    // The deadline and the state stay at their defaults, so the facts must not depend on them.
    Ask asked{.store = c.askStore, .unknownFit = c.unknownFit, .termsAccepted = c.termsAccepted};
    // Compares the facts and the warning together, so a wrong order of facts fails as well.
    EXPECT_EQ(askFacts(L10nEn::instance(), team, asked), (AskFacts{c.facts, c.warning}));
}

// GoogleTest builds each test's name from its row, so row names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Asks, AskFactsOf, testing::ValuesIn(kFacts), CaseName());

TEST(Asks, TheOpenCountIsTheLimitLessWhatRemainsAndAlwaysReadsOfThree)
{
    EXPECT_EQ(openAsks(3, 1), 2);
    EXPECT_EQ(openAsks(5, 2), 3);
    // askCount() receives just the open count, 5 - 2 = 3. The limit of 5 never reaches the text,
    // whose "of 3" is fixed wording.
    EXPECT_EQ(L10nEn::instance().askCount(QString::number(openAsks(5, 2))), "Requests now: 3 of 3");
}

// One request as the service would send it. The arguments are spliced in unescaped, so they must
// already be valid inside JSON; "more" holds whole members without a leading comma. Player 7 gets
// the name "N7", and the deadline is written to the whole second.
QByteArray askJson(const QByteArray &room, const QByteArray &player, const QDateTime &until, const QByteArray &state,
                   const QByteArray &more = {})
{
    return R"({"room":")" + room + R"(","player":")" + player + R"(","name":"N)" + player + R"(","until":")"
           + until.toString(Qt::ISODate).toLatin1() + R"(","state":")" + state + "\""
           + (more.isEmpty() ? QByteArray() : "," + more) + "}";
}

class AsksShown : public PartnerEventsFixture
{
protected:
    // Takes the search from the store's own teams by feeding them a parsed snapshot, so the views
    // and the store work on shared state.
    std::shared_ptr<GameSearch> team(const QByteArray &more)
    {
        return store->teams().snapshot(TeamSnapshot::fromJson(JsonValue::parse(teamJson(more))));
    }
    // The bodies of the commands sent so far for session 5, in sending order; the tests rely on
    // that order when they index the list.
    QStringList commands() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requestsTo("POST", "/api/v1/game-sessions/5/commands"))
            out << QString::fromUtf8(request.body);
        return out;
    }
    QString text(QWidget *in, const char *name) const { return shownText(in, name); }
};

TEST_F(AsksShown, TheLeaderAdmitsAndDeclinesThroughTheTeamSearch)
{
    services.partnerNames.insert("7", "Ayla");
    // Two requests wait, one seat is held and one request was declined. Player 7 comes first in
    // the document but ends later than 8, so document order would give the wrong rows.
    read(partnerDoc(R"("asks":[)" + askJson("103", "7", now.addSecs(150), "sent", R"("store":"steam")") + ","
                    + askJson("103", "8", now.addSecs(60), "sent", R"("unknown_fit":true)") + ","
                    + askJson("103", "9", now.addSecs(120), "accepted") + ","
                    + askJson("103", "10", now.addSecs(120), "declined") + "]"));
    const std::shared_ptr<GameSearch> room = team(R"("leader_id":"1","store_fit":"same","my_store":"steam")");
    auto *list = new AskList(*store, room, nullptr, clock, &window);
    window.layout()->addWidget(list);
    window.show();
    settleViews();
    EXPECT_FALSE(list->isEmpty());
    // Only the two sent requests count, not the held seat.
    EXPECT_EQ(text(list, "ask-count"), "Requests · 2");
    QWidget *first = list->findChild<QWidget *>("ask-8");
    QWidget *second = list->findChild<QWidget *>("ask-7");
    ASSERT_TRUE(first && second);
    // Request 8 has 60 seconds left and 7 has 150, so 8 stands higher.
    EXPECT_LT(first->y(), second->y());
    // The flag on this request outweighs the team's own "same" fit.
    EXPECT_EQ(text(first, "ask-facts"), "crossplay unknown");
    EXPECT_EQ(text(second, "ask-facts"), "Steam");
    EXPECT_TRUE(list->findChild<QWidget *>("held-9"));
    EXPECT_FALSE(list->findChild<QWidget *>("ask-10"));
    EXPECT_FALSE(list->findChild<QWidget *>("held-10"));
    EXPECT_EQ(second->findChild<TimeLeft *>("ask-time-left")->look().text, "2:30");

    // A standing reply, since both clicks below need an answer.
    backend.on("POST", "/api/v1/game-sessions/5/commands", FakeReply::json(200, teamJson(R"("leader_id":"1","revision":2)")));
    second->findChild<QAbstractButton *>("ask-accept")->click();
    // Waits for the search to be idle again, so the decline is not pressed while the admission is
    // still on its way.
    ASSERT_TRUE(waitUntil([&] { return commands().size() == 1 && !room->busy(); }));
    first->findChild<QAbstractButton *>("ask-decline")->click();
    ASSERT_TRUE(waitUntil([&] { return commands().size() == 2 && !room->busy(); }));
    EXPECT_TRUE(commands()[0].contains(R"("action":"admit")") && commands()[0].contains(R"("target":"7")"))
        << commands()[0].toStdString();
    EXPECT_TRUE(commands()[1].contains(R"("action":"decline")") && commands()[1].contains(R"("target":"8")"))
        << commands()[1].toStdString();

    // The countdowns run out on their clock.
    now = now.addSecs(200);
    // 200 seconds pass both the 150 of request 7 and the 120 of held seat 9.
    const auto *asked = second->findChild<TimeLeft *>("ask-time-left");
    const auto *held = list->findChild<TimeLeft *>("held-time-left");
    EXPECT_TRUE(waitUntil([&] { return asked->look().text == "expired"; }));
    EXPECT_TRUE(waitUntil([&] { return held->look().text == "Hold expired"; }));
}

// Only accepting depends on the store fit; the leader can still decline.
TEST_F(AsksShown, AcceptStaysShutWhileTheStoresCannotPlayTogether)
{
    read(partnerDoc(R"("asks":[)" + askJson("103", "7", now.addSecs(150), "sent") + "]"));
    auto *list = new AskList(*store, team(R"("leader_id":"1","store_fit":"none")"), nullptr, clock, &window);
    window.layout()->addWidget(list);
    window.show();
    EXPECT_FALSE(list->findChild<QAbstractButton *>("ask-accept")->isEnabled());
    EXPECT_TRUE(list->findChild<QAbstractButton *>("ask-decline")->isEnabled());
    read(partnerDoc(R"("asks":[)" + askJson("103", "7", now.addSecs(150), "expired") + "]"));
    // Needs no window or parent because only isEmpty() is asked. An expired request is neither
    // pending nor held, so the list has nothing to show.
    EXPECT_TRUE(AskList(*store, team(R"("leader_id":"1","revision":2)"), nullptr, clock).isEmpty());
}

class MyAskShown : public AsksShown
{
protected:
    // Puts the person's own request, player 1 in room 103, on screen in the given state with 65
    // seconds left. The document is read first because the widget takes its request from myAsks().
    // Each call destroys the widget of the one before, so pointers from an earlier call must not
    // be used again.
    MyAsk *show(const QByteArray &state, const QByteArray &more = {})
    {
        read(partnerDoc(R"("remaining":2,"limit":5,"asks":[)" + askJson("103", "1", now.addSecs(65), state) + "]"
                        + (more.isEmpty() ? QByteArray() : "," + more)));
        // Null on the first call, which delete accepts.
        delete shown;
        shown = new MyAsk(*store, room, partners().myAsks().value("103"), [this] { ++joins; }, clock, &window);
        window.layout()->addWidget(shown);
        window.show();
        settleViews();
        return shown;
    }
    std::shared_ptr<GameSearch> room = team(R"("outside_entry":"request")");
    QPointer<MyAsk> shown;
    // Counts calls of the join callback; the widget is given no other way to join here.
    int joins = 0;
};

TEST_F(MyAskShown, ASentRequestCountsTheOpenOnesOfThreeAndWithdraws)
{
    MyAsk *mine = show("sent");
    EXPECT_EQ(text(mine, "my-ask-text"), "Request sent · the leader decides");
    // The document says 2 remain of a limit of 5, so 3 are open.
    EXPECT_EQ(text(mine, "my-ask-count"), "Requests now: 3 of 3");
    EXPECT_EQ(mine->findChild<TimeLeft *>("my-ask-time-left")->look().text, "1:05");
    backend.on("POST", "/api/v1/game-sessions/5/commands", FakeReply::json(200, teamJson(R"("revision":2)")));
    mine->findChild<QAbstractButton *>("my-ask-withdraw")->click();
    ASSERT_TRUE(waitUntil([&] { return commands().size() == 1; }));
    EXPECT_TRUE(commands()[0].contains(R"("action":"withdraw")")) << commands()[0].toStdString();
}

TEST_F(MyAskShown, AnAcceptedRequestJoinsWhileTheSeatIsHeldAndNotOnceItRanOut)
{
    MyAsk *mine = show("accepted");
    auto *join = mine->findChild<QAbstractButton *>("my-ask-join");
    EXPECT_EQ(join->text(), "Join · seat held 1:05");
    join->click();
    // Checked without waiting: the click calls back at once.
    EXPECT_EQ(joins, 1);
    // Lands exactly on the deadline, so no time left already counts as expired.
    now = now.addSecs(65);
    ASSERT_TRUE(waitUntil([&] { return join->text() == "Hold expired"; }));
    EXPECT_FALSE(join->isEnabled());
}

TEST_F(MyAskShown, ADeclinedRequestIsForgottenHereAndAnExpiredOneAsksAgain)
{
    MyAsk *mine = show("declined");
    EXPECT_EQ(text(mine, "my-ask-text"), "The leader declined");
    // Taken before the click to prove that "OK" only forgets the request locally and sends
    // nothing.
    const qsizetype before = backend.requests().size();
    mine->findChild<QAbstractButton *>("my-ask-ok")->click();
    EXPECT_FALSE(partners().myAsks().contains("103"));
    EXPECT_EQ(backend.requests().size(), before);

    // Reading the document again brings the forgotten request back, now as expired.
    mine = show("expired");
    EXPECT_EQ(text(mine, "my-ask-text"), "The request expired before the leader answered");
    backend.on("POST", "/api/v1/game-sessions/5/commands", FakeReply::json(200, teamJson(R"("revision":2)")));
    mine->findChild<QAbstractButton *>("my-ask-again")->click();
    // Exactly one command in the whole test so far, the new application.
    ASSERT_TRUE(waitUntil([&] { return commands().size() == 1; }));
    EXPECT_TRUE(commands()[0].contains(R"("action":"apply")")) << commands()[0].toStdString();

    mine = show("stopped");
    EXPECT_EQ(text(mine, "my-ask-text"), "The search stopped — request closed");
    // Searched without a name, so a button of whatever kind would fail this.
    EXPECT_FALSE(mine->findChild<QAbstractButton *>());
}

} // namespace

} // namespace tarvolin
