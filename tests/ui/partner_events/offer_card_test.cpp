// The team offer card: its footer by state, its reasons, seats, title and label as tables, and on
// the fake backend the offer shown from the partner document: join an open team or ask a place
// in another, "Not now" and the pauses with their notices, the countdown running out on a fed
// clock and what an ended offer says.
#include "partner_events_fixture.h"

#include "ui/partner_events/offer_card.h"
#include "ui/partner_events/offer_facts.h"
#include "ui/teams/find_teams_page.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/team_row.h"

#include "api/json_value.h"
#include "api/models/team_snapshot.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "state/teams/game_search.h"
#include "ui/common/snack_bars.h"
#include "ui/menus/action_item.h"
#include "ui/menus/action_menu.h"

#include "support/named_cases.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// One offer state and the end it must produce, or none.
struct EndCase
{
    const char *name;
    OfferState state;
    const char *icon;   // "" while shown: no end
    // UTF-16 because the messages hold typographic dashes and apostrophes, while the icon names
    // are plain Latin-1.
    const char16_t *message;
    bool details;
};

// Details are offered for the expired and the changed offer. A stopped search, a taken place and a
// team without access leave just the message.
const EndCase kEnds[] = {
    {"shown", OfferState::Shown, "", u"", false},
    {"expired", OfferState::Expired, "clock", u"The offer has expired — the team is still in the list", true},
    {"stopped", OfferState::Stopped, "clock", u"The leader stopped looking", false},
    {"taken", OfferState::Taken, "clock", u"The place is taken", false},
    {"changed", OfferState::Changed, "info", u"The team’s terms changed — have a look before joining", true},
    {"no_access", OfferState::NoAccess, "clock", u"You have no access to this team", false},
};

// Empty because offerEnd() needs only the wording and a state.
class OfferEnds : public testing::TestWithParam<EndCase>
{
};

TEST_P(OfferEnds, SayWhatBecameOfTheOfferAndOfferDetailsOnlyWhereTheTeamStillMatters)
{
    const EndCase &c = GetParam();
    const std::optional<OfferEnd> end = offerEnd(L10nEn::instance(), c.state);
    // An empty icon marks the row that expects no end. It returns here, before the optional is
    // read.
    if (!*c.icon) {
        EXPECT_FALSE(end);
        return;
    }
    // Stops the test on an empty optional, which the next check would otherwise dereference.
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, (OfferEnd{QString::fromLatin1(c.icon), QString::fromUtf16(c.message), c.details}));
}

INSTANTIATE_TEST_SUITE_P(OfferCard, OfferEnds, testing::ValuesIn(kEnds), CaseName());

// A search built outside the store, for the functions that only read a team. The snapshot goes in
// through receive(), and "more" adds or replaces members of the team's JSON.
std::shared_ptr<GameSearch> search(const QByteArray &more = {})
{
    auto team = std::make_shared<GameSearch>("103", "g3", "2", SearchScope::Server, 4);
    team->receive(TeamSnapshot::fromJson(JsonValue::parse(teamJson(more))));
    return team;
}

TEST(OfferCard, RawReasonCodesGiveWayToTheLocalWordingWhole)
{
    // One readable reason and one raw code. The code makes the whole list give way, so "Plays in
    // the evening" is dropped too and the wording comes from the reasons of the team itself.
    TeamOffer offer{.id = "o1", .search = search(R"("reasons":["same_goal"])"),
                    .why = {"Plays in the evening", "same_goal"}};
    EXPECT_EQ(offerReasons(L10nEn::instance(), offer),
              QStringList{reasonText(L10nEn::instance(), TeamReason::SameGoal)});
    // "Same goal" is readable text and not a code, so the offer's own list is kept in its order.
    offer.why = {"Plays in the evening", "Same goal"};
    EXPECT_EQ(offerReasons(L10nEn::instance(), offer), offer.why);
    // Without reasons the label still has its three parts.
    EXPECT_EQ(offerLabel(L10nEn::instance(), "Night Raid needs 3 more players", {}),
              "Picked for you. Night Raid needs 3 more players. ");
    // The title is followed by a full stop and the reasons are joined with commas.
    EXPECT_EQ(offerLabel(L10nEn::instance(), "T", {"a", "b"}), "Picked for you. T. a, b");
}

// A visible team gives its roster's ids. A hidden one gives running numbers up to the occupied
// count, so 3 taken seats become "0", "1", "2", which are not player ids.
TEST(OfferCard, SeatsOfAHiddenTeamArePlaceholdersOnePerTakenSeat)
{
    EXPECT_EQ(offerSeats(*search(R"("roster":["2","7"],"occupied":2)")), (QStringList{"2", "7"}));
    EXPECT_EQ(offerSeats(*search(R"("hide_members":true,"occupied":3)")), (QStringList{"0", "1", "2"}));
}

// Both "request" and "invite" count as not joinable, so a card must not treat everything but
// "invite" as open.
TEST(OfferCard, OnlyAnOpenTeamIsJoinedAndAFullOneStillCountsInTheOtherForm)
{
    EXPECT_TRUE(offerJoins(*search(R"("outside_entry":"open")")));
    EXPECT_FALSE(offerJoins(*search(R"("outside_entry":"request")")));
    EXPECT_FALSE(offerJoins(*search(R"("outside_entry":"invite")")));
    EXPECT_EQ(L10nEn::instance().offerNeed("Night Raid", 0), "Night Raid needs 0 more players");
    // An empty game name leaves its leading space in place.
    EXPECT_EQ(L10nEn::instance().offerNeed("", 1), " needs one more player");
    // Russian has a separate plural form for 2 to 4, which 3 must take.
    EXPECT_EQ(L10nRu::instance().offerNeed("Night Raid", 3), "В Night Raid нужны ещё 3 игрока");
    const QList<OfferPause> pauses = offerPauses(L10nEn::instance(), "");
    // Must hold before the list is indexed below.
    ASSERT_EQ(pauses.size(), 4);
    // The two spaces are where the empty game name would stand.
    EXPECT_EQ(pauses[1].label, "Don’t offer  until tomorrow");
    EXPECT_EQ(pauses[2].action, "hour");
}

// The partner document with offer "o1" in it. The state is in the service's spelling, such as
// "noAccess", and the team is a complete JSON object, so a test can change the team without
// touching the offer.
QByteArray offerDoc(const QDateTime &until, const QByteArray &state = "shown", const QByteArray &team = teamJson())
{
    return partnerDoc(R"("availability":"open","offer":{"id":"o1","state":")" + state + R"(","until":")"
                      + until.toString(Qt::ISODate).toLatin1() + R"(","why":["Same goal"],"team":)" + team + "}");
}

// Shows the offer in the fixture's window and records which rooms the card asks to join or open,
// instead of navigating there.
class OfferShown : public PartnerEventsFixture
{
protected:
    // The window owns the spot. The tests read a document first so that there is an offer to show;
    // a later read changes what the same spot shows. The popup form has a close button, which the
    // failure test presses.
    void show(bool popup = false)
    {
        spot = new OfferSpot(*store,
                             {.onJoin = [this](const OfferCard::Search &team) { joined << team->roomId; },
                              .onOpen = [this](const OfferCard::Search &team) { opened << team->roomId; },
                              .popup = popup,
                              .now = clock},
                             &window);
        window.layout()->addWidget(spot);
        window.show();
        waitForCards();
    }

    QString text(const char *name) const { return shownText(&window, name); }

    // Opens the pause menu and clicks the entry with this exact label, so the labels in the table
    // must match the wording letter for letter.
    void choosePause(const QString &label)
    {
        named<QAbstractButton>("offer-pauses")->click();
        ActionItem *item = nullptr;
        // The menu may not be up right after the click, hence the wait. A failed ASSERT leaves
        // only this helper: nothing is clicked, but the calling test goes on.
        ASSERT_TRUE(waitUntil([&] {
            for (ActionItem *each : window.findChildren<ActionItem *>()) {
                if (each->isVisible() && each->action().label == label)
                    item = each;
            }
            return item != nullptr;
        }));
        QTest::mouseClick(item, Qt::LeftButton);
    }

    // Becomes null if the window destroys the spot first.
    QPointer<OfferSpot> spot;
    QStringList joined;
    QStringList opened;
};

TEST_F(OfferShown, JoinsAnOpenTeamAndAsksForAPlaceInAnother)
{
    read(offerDoc(now.addSecs(90), "shown", teamJson(R"("outside_entry":"open")")));
    show();
    ASSERT_TRUE(spot->card());
    EXPECT_EQ(text("offer-title"), "Night Raid needs 3 more players");
    EXPECT_EQ(text("offer-reasons"), "Same goal");
    EXPECT_EQ(spot->card()->accessibleName(), "Picked for you. Night Raid needs 3 more players. Same goal");
    auto *primary = named<QAbstractButton>("offer-primary");
    EXPECT_EQ(primary->text(), "Join");
    primary->click();
    EXPECT_EQ(joined, QStringList{"103"});
    // Opens the team from the keyboard, so the details must react to Return and not only to the
    // mouse.
    QTest::keyClick(named("offer-details"), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"103"});

    backend.on("POST", "/api/v1/game-sessions/5/commands", FakeReply::json(200, teamJson(R"("revision":2)")));
    read(offerDoc(now.addSecs(90), "shown", teamJson(R"("outside_entry":"request","revision":2)")));
    // Looked up again after the new document, since the earlier button may belong to a card that
    // was replaced.
    primary = named<QAbstractButton>("offer-primary");
    EXPECT_EQ(primary->text(), "Ask for a place");
    primary->click();
    // Exactly one command: the "Join" above went to the callback and sent none.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("POST", "/api/v1/game-sessions/5/commands").size() == 1; }));
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/game-sessions/5/commands")[0].body.contains(R"("action":"apply")"));
    // Still the single entry from before, so asking for a place does not go through onJoin.
    EXPECT_EQ(joined, QStringList{"103"});
}

// One way to put an offer off, the action it must send and the notice it must leave.
struct PauseCase
{
    const char *name;
    const char16_t *item;   // empty: "Not now"
    // The word sent to the service, which differs from the label the person sees.
    const char *action;
    const char16_t *toast;  // empty: none
};

// "Not now" is the quiet one: it dismisses this offer without a notice. The other rows pause
// something for a time and say so.
const PauseCase kPauses[] = {
    {"not_now", u"", "dismiss", u""},
    {"an_hour", u"Pause all offers for an hour", "hour",
     u"Team offers are paused for an hour. Lift it in «Notifications»"},
    {"until_tomorrow", u"Pause until tomorrow", "tomorrow",
     u"Team offers are paused until tomorrow. Lift it in «Notifications»"},
    {"the_game", u"Don’t offer Night Raid until tomorrow", "pause_game", u"Night Raid will not be offered until tomorrow"},
};

// Uses WithParamInterface because OfferShown already derives from testing::Test; TestWithParam
// would bring in a second one.
class OfferPauses : public OfferShown, public testing::WithParamInterface<PauseCase>
{
};

TEST_P(OfferPauses, GoThroughTheStoreAndSaySoOnceTheyDid)
{
    const PauseCase &c = GetParam();
    read(offerDoc(now.addSecs(90)));
    show();
    // Set before the click. The reply holds no offer, and that is what clears the offer from the
    // store and hides the spot.
    backend.once("POST", kPartners, FakeReply::json(200, partnerDoc(R"("availability":"open")")));
    const QString item = QString::fromUtf16(c.item);
    if (item.isEmpty())
        named<QAbstractButton>("offer-not-now")->click();
    else
        choosePause(item);
    ASSERT_TRUE(waitUntil([&] { return !partners().offer(); }));
    // The store changes first; this lets the views catch up before they are checked.
    settleViews();
    // Compares the complete list, so a second write would fail too.
    EXPECT_EQ(writes(), QStringList{QStringLiteral(R"({"action":"%1","id":"o1"})").arg(c.action)});
    EXPECT_TRUE(spot->isHidden());
    SnackBars *bars = SnackBars::find(&window);
    // No snack bars at all counts as an empty notice, which is what "Not now" expects.
    EXPECT_EQ(bars ? bars->shownText() : QString(), QString::fromUtf16(c.toast));
}

INSTANTIATE_TEST_SUITE_P(OfferCard, OfferPauses, testing::ValuesIn(kPauses), CaseName());

TEST_F(OfferShown, AFailedPauseChangesNothingOnTheCard)
{
    read(offerDoc(now.addSecs(90)));
    show(true);
    backend.once("POST", kPartners, FakeReply::json(503, R"({"error":"unavailable"})"));
    named<QAbstractButton>("offer-close")->click();
    // Waiting for the write alone would be too early: the card would still stand simply because
    // the refusal had not arrived.
    ASSERT_TRUE(waitUntil([&] { return writes().size() == 1 && !partners().busy(); }));
    settleViews();
    EXPECT_EQ(writes()[0], R"({"action":"dismiss","id":"o1"})");
    // The offer leaves only with a document that lacks it, so after a 503 the card is still there
    // and no notice claims a pause.
    ASSERT_TRUE(spot->card());
    EXPECT_EQ(SnackBars::find(&window) ? SnackBars::find(&window)->shownText() : QString(), QString());
}

TEST_F(OfferShown, TheCountdownRunsOutOnItsClockAndAnEndedOfferSaysWhatBecameOfIt)
{
    // Kept apart from now, which is moved up to it below. The ended offer then carries the same
    // deadline.
    const QDateTime until = now.addSecs(90);
    read(offerDoc(until));
    show();
    auto *left = named<TimeLeft>("offer-time-left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->look().text, "1:30 left");
    // Exactly the deadline, so zero seconds left already reads as time being up.
    now = until;
    ASSERT_TRUE(waitUntil([&] { return left->look().text == u"time’s up"; }));
    // Until the service says otherwise, the buttons stay.
    EXPECT_TRUE(named<QAbstractButton>("offer-primary"));

    read(offerDoc(until, "expired"));
    // With the end shown, the countdown and the join button are gone; opening the team and "OK"
    // take their place.
    EXPECT_FALSE(named<TimeLeft>("offer-time-left"));
    EXPECT_FALSE(named<QAbstractButton>("offer-primary"));
    EXPECT_EQ(text("offer-end"), "The offer has expired — the team is still in the list");
    named<QAbstractButton>("offer-open")->click();
    EXPECT_EQ(opened, QStringList{"103"});
    backend.once("POST", kPartners, FakeReply::json(200, partnerDoc()));
    named<QAbstractButton>("offer-ok")->click();
    ASSERT_TRUE(waitUntil([&] { return spot->isHidden(); }));
    // "OK" sends the same action as "Not now", and opening the team wrote nothing.
    EXPECT_EQ(writes(), QStringList{R"({"action":"dismiss","id":"o1"})"});
}

TEST_F(OfferShown, AnOfferWithoutAccessShowsOnlyItsMessageAndOk)
{
    read(offerDoc(now.addSecs(90), "noAccess", teamJson(R"("roster":["2","7"],"occupied":2)")));
    show();
    EXPECT_EQ(text("offer-end"), "You have no access to this team");
    // The document still carries "Same goal", so the card itself has to leave the reasons out.
    EXPECT_EQ(text("offer-reasons"), "<none>");
    EXPECT_FALSE(named<QAbstractButton>("offer-open"));
    EXPECT_TRUE(named<QAbstractButton>("offer-ok"));
}

// The page's own list leaves the offered team out while its card stands above the list.
TEST_F(OfferShown, StandsAboveTheFindATeamListWhichLeavesTheOfferedTeamOut)
{
    // A second team with its own id and room, so the list has something to show beside the offered
    // one.
    const QByteArray other = teamJson(R"("id":"6","room_id":"104")");
    backend.on("GET", "/api/v1/game-sessions",
               FakeReply::json(200, R"({"items":[)" + teamJson() + "," + other
                                        + R"(],"per_game":{"g3":2},"total":2,"personal":true,"cursor":null})"));
    backend.on("GET", "/api/v1/game-sessions/games", FakeReply::json(200, R"({"items":[],"cursor":null})"));
    read(offerDoc(now.addSecs(90)));
    FindTeamsPage::Inputs inputs;
    // The page calls this with its own callbacks and the parent that will own the spot, so the
    // card's buttons lead through the page.
    inputs.offerCard = [this](QWidget *parent, std::function<void(const FindTeamsPage::Search &)> onJoin,
                              std::function<void(const FindTeamsPage::Search &)> onOpen) {
        return new OfferSpot(*store, {.onJoin = std::move(onJoin), .onOpen = std::move(onOpen), .now = clock}, parent);
    };
    auto *page = new FindTeamsPage(*store, std::move(inputs), &window);
    window.layout()->addWidget(page);
    window.resize(800, 700);
    window.show();
    // Collects the rooms of rows not hidden within the page. Asking relative to the page skips
    // rows that are kept but hidden, whatever the state of the window.
    const auto rooms = [&] {
        QStringList out;
        for (TeamRow *row : page->findChildren<TeamRow *>()) {
            if (row->isVisibleTo(page))
                out << row->search()->roomId;
        }
        return out;
    };
    // The list and the card can arrive in either order, so both are checked in the same pass,
    // after the views have settled.
    ASSERT_TRUE(waitUntil([&] {
        settleViews();
        return rooms() == QStringList{"104"} && named<OfferCard>("offer-card");
    })) << rooms().join(u',').toStdString();
    // Once the offer is gone, its team is one of the list again.
    backend.once("POST", kPartners, FakeReply::json(200, partnerDoc()));
    auto *notNow = named<QAbstractButton>("offer-not-now");
    ASSERT_NE(notNow, nullptr);
    notNow->click();
    // The comma settles the views on each try and then returns the comparison. Two rows mean that
    // room 103 has joined 104 in the list.
    ASSERT_TRUE(waitUntil([&] { return settleViews(), rooms().size() == 2; }));
    EXPECT_FALSE(named<OfferCard>("offer-card"));
}

} // namespace

} // namespace tarvolin
