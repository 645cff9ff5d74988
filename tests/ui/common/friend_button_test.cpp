// The friend button of a direct conversation's start block: what each relationship shows, the
// store call a press makes, and the button following the store's answer.
#include "ui/chat/chat_cards_fixture.h"

#include "state/store/people.h"
#include "ui/common/friend_button.h"
#include "ui/common/snack_bars.h"

#include "l10n/l10n.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using State = friend_button::State;

// The same object serves as a gateway event and as the answer to a request, always about account
// 2, so only the kind differs between cases.
QByteArray relationship(const QByteArray &kind)
{
    return R"({"account_id":"2","username":"two","display_name":"Two","kind":")" + kind + R"("})";
}

struct PressCase {
    const char *name;
    const char *kind;   // the relationship READY leaves changed to; empty for none
    const char16_t *label;
    QByteArray method;
    QByteArray path;
    // An empty part is found in any body, so the withdrawing row checks only the method and path.
    QByteArray body;    // a part of what is sent
    FakeReply answer;
    State after;
};

// The first two rows press the same button and send the same request; only the answer differs.
// That proves the new state comes from the store's answer and not from the press. The 204 has no
// body, yet the button must return to Add.
const PressCase kPresses[] = {
    {"none_asks_by_username", "", u"Add a friend", "POST", "/api/v1/relationships", R"("username":"two")",
     FakeReply::json(200, relationship("outgoing")), State::Outgoing},
    {"asked_before_makes_friends", "", u"Add a friend", "POST", "/api/v1/relationships", R"("username":"two")",
     FakeReply::json(200, relationship("friend")), State::Hidden},
    {"incoming_accepts", "incoming", u"Wants to be friends · Accept", "PUT", "/api/v1/relationships/2",
     R"("kind":"friend")", FakeReply::json(200, relationship("friend")), State::Hidden},
    {"outgoing_withdraws", "outgoing", u"Request sent · Cancel", "DELETE", "/api/v1/relationships/2", "",
     FakeReply::raw(204), State::Add},
};

class FriendButton : public ChatCardsFixture
{
protected:
    // The relationship arrives as an event after the conversation is open, so the button has to
    // follow a change and not just the first load.
    void openWith(const QByteArray &kind)
    {
        open("[]", "300");
        if (!kind.isEmpty())
            backend.gateway().dispatch("RELATIONSHIP_UPDATE", relationship(kind));
    }
    // Scans down one column of the visible area in steps of 2 pixels and gives the first point
    // whose part equals a default-made ListTop::Part, or nothing when there is none.
    std::optional<QPoint> button() const
    {
        for (int y = 0; y < list()->viewport()->height(); y += 2) {
            if (list()->topPartAt({rowLeftInside, y}) == ListTop::Part{})
                return QPoint(rowLeftInside, y);
        }
        return std::nullopt;
    }
    static constexpr int rowLeftInside = 30;
};

class FriendPresses : public FriendButton, public testing::WithParamInterface<PressCase> {};

TEST_P(FriendPresses, CallTheStoreAndFollowItsAnswer)
{
    const PressCase &c = GetParam();
    openWith(c.kind);
    // The event may not have reached the list yet, so the label is awaited before the button is
    // looked for.
    ASSERT_TRUE(waitUntil([&] {
        return friend_button::label(list()->startBlock().friendState, L10n::of()) == QString::fromUtf16(c.label);
    }));
    // The answer is set up before the click, so that the request finds it waiting.
    backend.once(c.method, c.path, c.answer);
    const std::optional<QPoint> at = button();
    ASSERT_TRUE(at);
    click(*at);
    ASSERT_TRUE(waitUntil([&] { return list()->startBlock().friendState == c.after; }));
    const QList<FakeRequest> sent = backend.requestsTo(c.method, c.path);
    // One press must make one request.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].body.contains(c.body)) << sent[0].body.toStdString();
    EXPECT_EQ(button().has_value(), c.after != State::Hidden);
}

INSTANTIATE_TEST_SUITE_P(FriendButton, FriendPresses, testing::ValuesIn(kPresses), CaseName());

TEST_F(FriendButton, ShowsNothingForFriendsBlockedPeopleAndTheAccountItself)
{
    openWith("friend");
    ASSERT_TRUE(waitUntil([&] { return store().people().relationships().contains("2"); }));
    // Lets events already queued be handled before the button is checked for absence.
    QCoreApplication::processEvents();
    EXPECT_EQ(list()->startBlock().friendState, State::Hidden);
    EXPECT_FALSE(button());
    backend.gateway().dispatch("RELATIONSHIP_UPDATE", relationship("blocked"));
    ASSERT_TRUE(waitUntil([&] { return store().people().relationships().find("2")->kind == RelationshipKind::Blocked; }));
    // Asks stateOf directly, so this part depends on the store and not on the list having redrawn.
    EXPECT_EQ(friend_button::stateOf(store(), "2"), State::Hidden);
    EXPECT_EQ(friend_button::stateOf(store(), "1"), State::Hidden);
}

TEST_F(FriendButton, ARefusalToastsAndLeavesTheButtonAsItWas)
{
    openWith("");
    ASSERT_TRUE(waitUntil([&] { return list()->startBlock().friendState == State::Add; }));
    backend.once("POST", "/api/v1/relationships", FakeReply::json(403, R"({"error":"missing_access"})"));
    click(*button());
    ASSERT_TRUE(waitUntil([&] {
        // The search may give null until there are bars to find, so the wait checks the pointer
        // before its text.
        const SnackBars *bars = SnackBars::find(shell->window());
        return bars && !bars->shownText().isEmpty();
    }));
    // Checked after the toast, when the refusal has been handled, so an earlier state cannot pass
    // for the final one.
    EXPECT_EQ(list()->startBlock().friendState, State::Add);
}

}  // namespace

} // namespace tarvolin
