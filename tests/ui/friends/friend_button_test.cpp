// The friend button: what it shows for each relationship, the call each press makes, and the
// button following the store without a click.
#include "friends_fixture.h"

#include "ui/common/friend_button.h"

#include "support/named_cases.h"

namespace tarvolin {

namespace {

// A row walks one press through: the relationship in READY, the label seen first, the request the
// click sends, the server's answer and the label left afterwards. Rows with an empty label end
// before the click, so their last three fields stay empty.
struct ButtonCase
{
    const char *name;
    QByteArray kind;     // empty: no relationship
    QString accountId;
    QString label;       // empty: hidden
    QString sent;
    QByteArray answer;   // the relationship the server answers with; empty: removed
    QString after;
};

// The two add rows send the same POST and differ only in the answer. An outgoing answer turns the
// button into the cancel one, while a friend answer, given when the other side had already asked,
// hides it.
const ButtonCase kButtons[] = {
    {"add", "", "5", "Add a friend", R"(POST /relationships {"username":"five"})", "outgoing", "Request sent · Cancel"},
    {"add_who_had_asked_becomes_friends", "", "5", "Add a friend", R"(POST /relationships {"username":"five"})",
     "friend", ""},
    {"accept", "incoming", "5", "Wants to be friends · Accept", R"(PUT /relationships/5 {"kind":"friend"})", "friend",
     ""},
    {"cancel", "outgoing", "5", "Request sent · Cancel", "DELETE /relationships/5", "", "Add a friend"},
    {"friend_hidden", "friend", "5", "", "", "", ""},
    {"blocked_hidden", "blocked", "5", "", "", "", ""},
    {"myself_hidden", "", "1", "", "", "", ""},
};

class FriendButtons : public FriendsFixture, public testing::WithParamInterface<ButtonCase> {};

TEST_P(FriendButtons, ShowTheStateAndCallTheStore)
{
    const ButtonCase &row = GetParam();
    readyWith(row.kind.isEmpty() ? QByteArrayList{} : QByteArrayList{relationJson("5", "Five", row.kind)});
    // The POST and PUT routes are set up for all rows, so they need a body even where the row's
    // answer is empty. The cancel row reaches only the DELETE route, whose 204 carries no
    // relationship.
    const QByteArray answer = relationJson("5", "Five", row.answer.isEmpty() ? "friend" : row.answer);
    backend.on("POST", "/api/v1/relationships", FakeReply::json(200, answer));
    backend.on("PUT", "/api/v1/relationships/5", FakeReply::json(200, answer));
    backend.on("DELETE", "/api/v1/relationships/5", FakeReply::raw(204));
    const Member member{.accountId = row.accountId, .username = row.accountId == "1" ? "me" : "five",
                        .displayName = "Five"};
    FriendButton button(*store, member);
    EXPECT_EQ(!button.isHidden(), !row.label.isEmpty());
    if (row.label.isEmpty())
        return;
    EXPECT_EQ(button.text(), row.label);
    button.click();
    ASSERT_TRUE(waitUntil([&] { return !sent().isEmpty(); }));
    // Comparing the whole list fails on a wrong request and also on a second one already sent by
    // now.
    EXPECT_EQ(sent(), QStringList{row.sent});
    // The label changes only once the answer has reached the store, so the end state is polled. An
    // empty `after` waits for hiding and leaves the text of the hidden button unchecked.
    ASSERT_TRUE(waitUntil([&] { return row.after.isEmpty() ? button.isHidden() : button.text() == row.after; }));
    EXPECT_EQ(button.isHidden(), row.after.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendButtons, testing::ValuesIn(kButtons), CaseName());

TEST_F(FriendsFixture, FriendButtonFollowsTheGatewayWithoutAClick)
{
    readyWith({relationJson("5", "Five", "outgoing")});
    FriendButton button(*store, Member{.accountId = QStringLiteral("5"), .username = "five", .displayName = "Five"});
    EXPECT_EQ(button.text(), "Request sent · Cancel");
    // Nothing waits between this and the check, so the button must have followed the store by the
    // time dispatch returns.
    dispatch("RELATIONSHIP_UPDATE", relationJson("5", "Five", "friend"));
    EXPECT_TRUE(button.isHidden());
}

TEST_F(FriendsFixture, AFailedPressKeepsTheButton)
{
    readyWith({relationJson("5", "Five", "incoming")});
    backend.on("PUT", "/api/v1/relationships/5", FakeReply::json(500, R"({"error":"internal"})"));
    FriendButton button(*store, Member{.accountId = QStringLiteral("5"), .username = "five", .displayName = "Five"});
    button.click();
    ASSERT_TRUE(waitUntil([&] { return !sent().isEmpty(); }));
    // The request can be on record before its 500 has been handled. Checking without this pause
    // could pass on the untouched button and prove nothing about the failure.
    settle();
    EXPECT_EQ(button.text(), "Wants to be friends · Accept");
    EXPECT_FALSE(button.isHidden());
}

} // namespace

} // namespace tarvolin
