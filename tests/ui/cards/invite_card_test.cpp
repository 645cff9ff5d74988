// The play-invite card: its headline, the status line of every state, the answers each state
// offers, and in the pane the card at the start of a conversation answering through the partner
// document, a failed answer kept with its buttons.
#include "ui/chat/chat_cards_fixture.h"

#include "ui/cards/invite_card.h"

#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "state/store/place.h"
#include "state/partners/partners.h"

#include "ui/menus/action_item.h"
#include "ui/shown_dialog.h"

#include "support/async.h"
#include "support/named_cases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvolin {

namespace {

using Action = InviteCard::Action;

// Tests the invite card at two levels: built straight from a facts value, and as the message list
// shows it in a shell over the fake backend. The table cases start from the facts made here, set
// the flags of their row and compare the status text and the actions. The pane cases first call
// openWithInvite, then find a button by scanning the list with pointOf, click it, and check both
// the body posted to /api/v1/partners and the state the card shows afterwards. Successful partner
// replies come from document, which describes the one invite i1.
InviteCard::Facts facts(InviteState state, bool mine)
{
    InviteCard::Facts f;
    f.invite = PlayInvite{.id = QStringLiteral("i1"), .channelId = QStringLiteral("300"),
                          .fromId = mine ? QStringLiteral("1") : QStringLiteral("2"),
                          .toId = mine ? QStringLiteral("2") : QStringLiteral("1"), .gameId = QStringLiteral("77"),
                          .state = state};
    f.mine = mine;
    f.fromName = mine ? QStringLiteral("Me") : QStringLiteral("Mira");
    f.otherName = QStringLiteral("Mira");
    f.otherId = QStringLiteral("2");
    f.game = QStringLiteral("Night Raid");
    return f;
}

struct StateCase {
    const char *name;
    InviteState state;
    bool mine;
    bool failed;
    // Kept in the facts rather than in the invite, unlike failed and friends.
    bool blocked;
    bool friends;   // of the invite: the meeting's messages stay
    const char16_t *status;
    // Compared as a list, so the order of the actions counts as well as their presence.
    QList<Action> actions;
};

// The same state reads differently by side: Declined with mine set gives "Mira: invite declined",
// because the other person answered, and without it "You declined the invite". A block does not
// win everywhere: a Playing row keeps its status and End, while an Expired row swaps "The invite
// expired" for the sentence about the block. A failed answer replaces the notice of a Sent invite
// but leaves its three actions.
const StateCase kStates[] = {
    {"sent_to_me", InviteState::Sent, false, false, false, false,
     u"Before you answer: accepting makes this a temporary meeting. Earlier messages stay; the meeting’s messages "
     u"are deleted after it unless you’re friends.",
     {Action::Accept, Action::Decline, Action::More}},
    {"sent_by_me", InviteState::Sent, true, false, false, false, u"Waiting for Mira", {Action::Cancel}},
    {"accepted", InviteState::Accepted, false, false, false, false,
     u"Accepted. Nothing connects by itself — agree and join the game. You can rate the player after playing "
     u"together for 15 minutes.",
     {Action::End, Action::More}},
    {"playing_even_if_blocked", InviteState::Playing, true, false, true, false, u"Playing together · confirmed",
     {Action::End, Action::More}},
    {"declined_by_them", InviteState::Declined, true, false, false, false, u"Mira: invite declined", {}},
    {"declined_by_me", InviteState::Declined, false, false, false, false, u"You declined the invite", {}},
    {"cancelled_by_me", InviteState::Cancelled, true, false, false, false, u"You cancelled the invite", {}},
    {"cancelled_by_them", InviteState::Cancelled, false, false, false, false, u"Mira: invite cancelled", {}},
    {"expired", InviteState::Expired, false, false, false, false, u"The invite expired", {}},
    {"finished_friends", InviteState::Finished, false, false, false, true,
     u"Meeting ended · you’re friends, the chat stays", {}},
    {"finished", InviteState::Finished, false, false, false, false, u"Meeting ended · its messages are deleted", {}},
    {"ended_and_blocked", InviteState::Expired, false, false, true, false,
     u"You blocked Mira · the meeting is closed, its messages are deleted", {}},
    {"failed_answer_keeps_buttons", InviteState::Sent, false, true, false, false,
     u"Your answer did not get through. Check the connection and press again.",
     {Action::Accept, Action::Decline, Action::More}},
};

class States : public testing::TestWithParam<StateCase> {};

TEST_P(States, SayWhereTheInviteStandsAndOfferWhatItAllows)
{
    const StateCase &c = GetParam();
    InviteCard::Facts f = facts(c.state, c.mine);
    f.invite.failed = c.failed;
    f.invite.friends = c.friends;
    f.blocked = c.blocked;
    const InviteCard card(f, L10nEn::instance());
    EXPECT_EQ(card.status(), QString::fromUtf16(c.status));
    EXPECT_EQ(card.actions(), c.actions);
}

INSTANTIATE_TEST_SUITE_P(InviteCard, States, testing::ValuesIn(kStates), CaseName());

TEST(InviteCard, NamesWhoInvitesWhomToWhichGameInBothLanguages)
{
    InviteCard::Facts theirs = facts(InviteState::Sent, false);
    EXPECT_EQ(InviteCard(theirs, L10nEn::instance()).headline(), u"Mira invites you to play Night Raid");
    EXPECT_EQ(InviteCard(theirs, L10nRu::instance()).headline(), u"Mira зовёт сыграть в Night Raid");
    InviteCard::Facts mine = facts(InviteState::Sent, true);
    mine.game.clear();   // the catalog does not know the game
    // With no name to put in, the sentence stops after "play" and its space, so the expected text
    // ends in that space.
    EXPECT_EQ(InviteCard(mine, L10nEn::instance()).headline(), u"You invite Mira to play ");
    EXPECT_EQ(InviteCard(mine, L10nRu::instance()).headline(), u"Вы зовёте Mira сыграть в ");
    // While an answer is on its way nothing can be pressed again.
    theirs.invite.busy = true;
    // Without busy these same facts offer Accept, Decline and More, as the sent_to_me row shows.
    EXPECT_TRUE(InviteCard(theirs, L10nEn::instance()).actions().isEmpty());
}

// A whole partner document in which only the state of i1 varies. The invite goes from 2 to 1, the
// account, so the card is on the receiving side. The state is spliced in unescaped and must be a
// plain word the client knows, such as "sent" or "accepted".
QByteArray document(const QByteArray &state)
{
    return R"({"settings":{"version":1,"receive":false,"offers":false,"show_me":false,"personalize":false,)"
           R"("show_games":false,"show_hours":false,"show_week":false,"show_reviews":false,"reserve":3},)"
           R"("invites":[{"id":"i1","channel_id":"300","from_id":"2","to_id":"1","game_id":"77",)"
           R"("at":"2026-05-01T20:00:00Z","text":"Raid tonight?","reason":"shared_game","state":")"
           + state + R"("}]})";
}

// Borrows the store, list and click helpers of the fixture but opens the conversation by itself,
// since the READY event has to be altered first.
class InviteInPane : public ChatCardsFixture
{
protected:
    // Leaves the shell on conversation 300 with the Sent invite on screen. It returns void because
    // the ASSERT macros need that.
    void openWithInvite()
    {
        backend.on("GET", "/api/v1/partners", FakeReply::json(200, document("sent")));
        backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, R"({"items":[]})"));
        backend.on("GET", "/api/v1/channels/300/messages", FakeReply::json(200, "[]"));
        // With false the shell does not get its READY from start; the test dispatches its own
        // below.
        start(1200, false);
        QByteArray ready = shellReady();
        // Switches the partners feature on for this session. The replacement matches exact text,
        // so if shellReady began differently it would change nothing and the wait for the card
        // below would run out.
        ready.replace(R"({"session_id":"s",)", R"({"session_id":"s","features":["partners"],)");
        backend.gateway().dispatch("READY", ready);
        ASSERT_TRUE(waitUntil([&] { return store().loaded(); }));
        store().place().openHome(QStringLiteral("300"));
        // The partner document arrives on its own time, so the chat can be up before the card is.
        // Waiting for the card here lets the tests use topInvite() without a null check.
        ASSERT_TRUE(waitUntil([&] { return chat() && chat()->list() && topInvite(); }));
    }
    // Null until the chat has a list with an invite at its top. The tests ask again at each use
    // instead of holding the pointer across a change of state.
    const InviteCard *topInvite() const { return chat() && chat()->list() ? list()->topInvite() : nullptr; }
    // Finds a button of the card by probing the viewport every 4 pixels down and 8 across, up to x
    // = 592, and returns the first hit in viewport coordinates, ready for click. Empty means that
    // no probe met the button, which is how a test sees that it is not offered. It hides the
    // pointOf of the fixture, which looks inside message tiles.
    std::optional<QPoint> pointOf(Action action) const
    {
        for (int y = 0; y < list()->viewport()->height(); y += 4) {
            for (int x = 0; x < 600; x += 8) {
                const auto part = list()->topPartAt({x, y});
                // The kind is checked before the action, as other parts of the top block can be
                // hit too.
                if (part && part->kind == ListTop::Part::Kind::Invite && part->action == action)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }
};

TEST_F(InviteInPane, StandsAtTheStartAndAnswersThroughThePartnerDocument)
{
    openWithInvite();
    // The game cards were answered with no items, so game 77 has no name here and the headline
    // ends after "play ".
    EXPECT_EQ(topInvite()->headline(), u"Two invites you to play ");
    const QList<FakeRequest> read = backend.requestsTo("GET", "/api/v1/partners");
    ASSERT_EQ(read.size(), 1);
    EXPECT_TRUE(QUrlQuery(QString::fromLatin1(read[0].query)).hasQueryItem(QStringLiteral("zone")));
    backend.once("POST", "/api/v1/partners", FakeReply::json(200, document("accepted")));
    const std::optional<QPoint> accept = pointOf(Action::Accept);
    ASSERT_TRUE(accept);
    click(*accept);
    // GET still answers "sent", so the accepted state cannot have come from another read of the
    // document.
    ASSERT_TRUE(waitUntil([&] { return topInvite()->facts().invite.state == InviteState::Accepted; }));
    const QList<FakeRequest> sent = backend.requestsTo("POST", "/api/v1/partners");
    ASSERT_EQ(sent.size(), 1);
    // Compares raw bytes: the order of the members and the lack of spaces are part of the
    // expectation.
    EXPECT_EQ(sent[0].body, R"({"action":"accept","id":"i1"})");
    // The parentheses keep the macro from taking the comma between the braces as the end of its
    // argument.
    EXPECT_EQ(topInvite()->actions(), (QList<Action>{Action::End, Action::More}));
}

TEST_F(InviteInPane, AFailedAnswerKeepsTheStateAndItsButtons)
{
    openWithInvite();
    backend.once("POST", "/api/v1/partners", FakeReply::json(503, R"({"error":"unavailable"})"));
    click(*pointOf(Action::Decline));
    ASSERT_TRUE(waitUntil([&] { return topInvite()->facts().invite.failed; }));
    EXPECT_EQ(topInvite()->facts().invite.state, InviteState::Sent);
    // A card left busy would offer no actions, and the search for Decline below would find
    // nothing.
    EXPECT_FALSE(topInvite()->facts().invite.busy);
    EXPECT_TRUE(pointOf(Action::Decline));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/partners")[0].body, R"({"action":"decline","id":"i1"})");
}

// Sets up a race: the POST is answered after 300 ms, and meanwhile an event makes the client read
// a document that already says accepted. The late reply must then count as success.
TEST_F(InviteInPane, AnAnswerThatANewerReadOvertookIsNoFailure)
{
    using namespace std::chrono_literals;
    openWithInvite();
    backend.on("GET", "/api/v1/partners", FakeReply::json(200, document("accepted")));
    backend.once("POST", "/api/v1/partners", FakeReply::json(200, document("accepted")).delayed(300ms));
    // The task starts at once and is kept, so the test can act while the answer is still under
    // way.
    QCoro::Task<bool> answering = store().partners().changeInvite(QStringLiteral("i1"), InviteState::Accepted);
    // The POST has to be out before the event is sent; otherwise the read would not overtake
    // anything.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("POST", "/api/v1/partners").size() == 1; }));
    // The event carries no state of its own, so the news has to come from the GET scripted above.
    backend.gateway().dispatch("INVITE_CHANGED", "{}");
    ASSERT_TRUE(waitUntil([&] { return topInvite()->facts().invite.state == InviteState::Accepted; }));
    EXPECT_TRUE(runTask(std::move(answering)));
    EXPECT_FALSE(topInvite()->facts().invite.failed);
    EXPECT_EQ(topInvite()->facts().invite.state, InviteState::Accepted);
}

TEST_F(InviteInPane, EndingAMeetingWithSomeoneNotAFriendAsksFirst)
{
    openWithInvite();
    backend.on("GET", "/api/v1/partners", FakeReply::json(200, document("accepted")));
    store().partners().sync();
    ASSERT_TRUE(waitUntil([&] { return topInvite()->facts().invite.state == InviteState::Accepted; }));
    click(*pointOf(Action::End));
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    dialog->reject();
    // The first dialog must be gone before End is clicked again, or the next wait could pick it up
    // in place of the new one.
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    // Backing out of the question leaves the meeting alone: nothing was posted.
    EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/partners").isEmpty());

    click(*pointOf(Action::End));
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    QAbstractButton *end = nullptr;
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == u"End meeting")
            end = button;
    }
    ASSERT_NE(end, nullptr);
    backend.once("POST", "/api/v1/partners", FakeReply::json(200, document("finished")));
    end->click();
    ASSERT_TRUE(waitUntil([&] { return topInvite()->facts().invite.state == InviteState::Finished; }));
    // The button says End, but the action sent is "finish". Index 0 is this request, since the
    // rejected dialog posted nothing.
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/partners")[0].body, R"({"action":"finish","id":"i1"})");
    EXPECT_TRUE(topInvite()->actions().isEmpty());
}

TEST_F(InviteInPane, TheOverflowMenuBlocksInTheDangerColour)
{
    openWithInvite();
    click(*pointOf(Action::More));
    QList<ActionItem *> items;
    ASSERT_TRUE(waitUntil([&] {
        // Each poll collects afresh, so no pointer from an earlier round is kept.
        items.clear();
        // Searches the whole application, so the test does not depend on which window or parent
        // holds the menu.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *item = qobject_cast<ActionItem *>(widget); item && item->isVisible())
                items << item;
        }
        return !items.isEmpty();
    }));
    // allWidgets promises no order. Sorting by height on the screen makes items[0] the topmost
    // entry, and global coordinates stay comparable even if the entries have different parents.
    std::sort(items.begin(), items.end(), [](const ActionItem *a, const ActionItem *b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    EXPECT_EQ(items[0]->action().label, u"Block");
    EXPECT_EQ(items[0]->action().icon, u"block");
    for (const ActionItem *item : items)
        EXPECT_TRUE(item->action().danger) << item->action().label.toStdString();
    // Closes the menu so that it does not stay open past the test.
    QTest::keyClick(items[0]->parentWidget(), Qt::Key_Escape);
}

}  // namespace

} // namespace tarvolin
