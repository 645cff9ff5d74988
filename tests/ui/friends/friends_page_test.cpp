// The friends page: which people each tab lists and the tab it opens on, adding by username,
// each row's calls and the empty states, and where the Now panel stands.
#include "friends_fixture.h"

#include "ui/common/icon_action.h"
#include "ui/common/snack_bars.h"
#include "ui/friends/friends_page.h"
#include "ui/settings/choice_chip.h"

#include "support/named_cases.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace tarvolin {

namespace {

// Ids 2 to 6 are friends, and the last three cover the other relationships. "bea" is in lower case
// on purpose: by raw character codes it would come after "Cid" and "Fay", while by lower-cased
// name it stands between "Ann" and "Cid".
const QByteArrayList kPeople{
    relationJson("2", "bea", "friend"),     relationJson("3", "Ann", "friend"),  relationJson("4", "Cid", "friend"),
    relationJson("5", "Dot", "friend"),     relationJson("6", "Eve", "friend"),  relationJson("7", "Fay", "incoming"),
    relationJson("8", "Gus", "outgoing"),   relationJson("9", "Hal", "blocked"),
};
// Idle, busy and online on a phone should all pass as online. Offline should not, and neither
// should having no presence.
const QByteArrayList kPresences{
    presenceJson("2", "idle"), presenceJson("3", "busy"), presenceJson("4", "online", R"("mobile":true)"),
    presenceJson("5", "offline"),
    // 6 has no presence at all.
};

struct TabCase
{
    const char *name;
    FriendsTab tab;
    QStringList shown;
};

// The online row expects 3, 2, 4, which is Ann, bea, Cid: the order is by name, not by status or
// id. Pending holds the incoming 7 and the outgoing 8 together.
const TabCase kTabs[] = {
    {"online_takes_idle_busy_and_phone", FriendsTab::Online, {"3", "2", "4"}},
    {"all_by_name_lower_cased", FriendsTab::All, {"3", "2", "4", "5", "6"}},
    {"pending_both_ways", FriendsTab::Pending, {"7", "8"}},
    {"blocked", FriendsTab::Blocked, {"9"}},
};

class FriendsTabs : public FriendsFixture, public testing::WithParamInterface<TabCase> {};

TEST_P(FriendsTabs, ListTheirPeople)
{
    readyWith(kPeople, kPresences);
    FriendsPage page(*store, {});
    page.chooseTab(GetParam().tab);
    QStringList shown;
    for (const RelationRow *row : page.rows())
        shown << row->look().accountId;
    EXPECT_EQ(shown, GetParam().shown);
    // A tab shows either rows or the empty state, so a filled tab must have no empty state object
    // at all.
    EXPECT_EQ(page.emptyState(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendsTabs, testing::ValuesIn(kTabs), CaseName());

class FriendsPageTest : public FriendsFixture
{
protected:
    // The callbacks count into this fixture, so a page given them has to end before it does. The
    // pages are locals of the test bodies or children of local windows.
    FriendsPage::Inputs inputs()
    {
        return {.voice = &voice,
                .onAddServer = [this] { ++addServers; },
                .onOpened = [this] { ++opened; }};
    }

    TestVoice voice;
    int addServers = 0;
    int opened = 0;
};

TEST_F(FriendsPageTest, TwoIncomingRequestsOpenOnThemAndCountOnTheChip)
{
    // No tab is chosen here, so the page itself has to pick Pending when it is made. Chip 2 is the
    // requests chip and carries the count.
    readyWith({relationJson("7", "Fay", "incoming"), relationJson("8", "Gus", "incoming")});
    FriendsPage page(*store, inputs());
    EXPECT_EQ(page.tab(), FriendsTab::Pending);
    EXPECT_EQ(page.chips()[2]->text(), "Requests · 2");
    EXPECT_TRUE(page.chips()[2]->isSelected());
}

TEST_F(FriendsPageTest, OnlyOutgoingOpensOnOnlineAndLaterRequestsDoNotMoveIt)
{
    // The one request present is the user's own. It neither moves the opening tab nor counts on
    // the chip, whose text stays without a number.
    readyWith({relationJson("2", "Two", "friend"), relationJson("8", "Gus", "outgoing")});
    FriendsPage page(*store, inputs());
    EXPECT_EQ(page.tab(), FriendsTab::Online);
    EXPECT_EQ(page.chips()[2]->text(), "Requests");
    // The opening tab is settled when the page is made. A request coming later changes the count,
    // but must not pull the user away from the tab being read.
    dispatch("RELATIONSHIP_UPDATE", relationJson("7", "Fay", "incoming"));
    EXPECT_EQ(page.tab(), FriendsTab::Online);
    EXPECT_EQ(page.chips()[2]->text(), "Requests · 1");
}

TEST_F(FriendsPageTest, ATabWithOneRowShowsTheRow)
{
    // One row is the smallest list that must keep the empty state away.
    readyWith({relationJson("9", "Hal", "blocked")});
    FriendsPage page(*store, inputs());
    page.chooseTab(FriendsTab::Blocked);
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_EQ(page.emptyState(), nullptr);
}

struct EmptyCase
{
    const char *name;
    QByteArrayList guilds;
    FriendsTab tab;
    QString title;
    QString text;   // the server offer's text; empty without it
};

// The server offer needs both an empty guild list and the Online or All tab. The third row has no
// server but the wrong tab, the fourth has the right tab but a server, and neither gets the offer.
const EmptyCase kEmpties[] = {
    {"lonely_online_offers_a_server", {}, FriendsTab::Online, "No friends online right now.",
     "Add a friend by username above, or create a server and invite them."},
    {"lonely_all_offers_a_server", {}, FriendsTab::All, "No friends yet. Add one by username.",
     "Add a friend by username above, or create a server and invite them."},
    {"lonely_requests_offer_nothing", {}, FriendsTab::Pending, "No requests.", ""},
    {"with_a_server_no_offer", {kGuilds[0]}, FriendsTab::All, "No friends yet. Add one by username.", ""},
    {"blocked", {kGuilds[0]}, FriendsTab::Blocked, "You haven't blocked anyone.", ""},
};

class FriendsEmpty : public FriendsPageTest, public testing::WithParamInterface<EmptyCase> {};

TEST_P(FriendsEmpty, SaysWhatIsMissing)
{
    readyWith({}, {}, GetParam().guilds);
    FriendsPage page(*store, inputs());
    page.chooseTab(GetParam().tab);
    ASSERT_NE(page.emptyState(), nullptr);
    EXPECT_EQ(page.emptyState()->title(), GetParam().title);
    EXPECT_EQ(page.emptyState()->text(), GetParam().text);
    // The button is optional here because rows without an offer have none. The count below settles
    // both cases: a missing button leaves it at 0 where 1 is due, and an unexpected one that works
    // raises it to 1 where 0 is due.
    if (QPushButton *offer = page.emptyState()->findChild<QPushButton *>()) {
        EXPECT_EQ(offer->text(), "Add a server");
        offer->click();
    }
    EXPECT_EQ(addServers, GetParam().text.isEmpty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendsEmpty, testing::ValuesIn(kEmpties), CaseName());

struct AddCase
{
    const char *name;
    QString typed;
    FakeReply reply;
    QByteArray body;      // sent; empty: nothing is sent
    QString success;
    QString error;
    QString left;         // in the field afterwards
};

// In the first row " @bob " is sent as "bob", with the spaces and the leading @ taken off, and the
// message uses the display name from the answer. A "*" means some error text, whatever its
// wording. The last row's reply is never asked for.
const AddCase kAdds[] = {
    {"request_sent", " @bob ", FakeReply::json(200, relationJson("6", "Bob", "outgoing")), R"({"username":"bob"})",
     "Request sent to Bob", "", ""},
    {"they_had_asked", "bob", FakeReply::json(200, relationJson("6", "Bob", "friend")), R"({"username":"bob"})",
     "You and Bob are friends now", "", ""},
    {"refused_keeps_the_text", "nobody", FakeReply::json(404, R"({"error":"not_found"})"),
     R"({"username":"nobody"})", "", "*", "nobody"},
    {"only_spaces_sends_nothing", "   ", FakeReply::raw(500), "", "", "", "   "},
};

class FriendsAdding : public FriendsPageTest, public testing::WithParamInterface<AddCase> {};

TEST_P(FriendsAdding, SendsTheUsernameAndSaysHowItWent)
{
    const AddCase &row = GetParam();
    readyWith({relationJson("2", "Two", "friend")});
    backend.on("POST", "/api/v1/relationships", row.reply);
    FriendsPage page(*store, inputs());
    page.field()->setText(row.typed);
    EXPECT_EQ(page.sendButton()->isEnabled(), !row.body.isEmpty());
    // Return is emitted straight from the field, so it does not pass through the send button. The
    // row of spaces thus shows that the handler itself refuses blank text, not just that the
    // button is disabled.
    Q_EMIT page.field()->returnPressed();
    if (!row.body.isEmpty()) {
        // Checked with no wait, so the page must be busy before the handler returns. Otherwise a
        // quick second press could send the request twice.
        EXPECT_TRUE(page.isBusy());
        EXPECT_FALSE(page.sendButton()->isEnabled());
        page.add();   // a second press while waiting sends nothing more
        ASSERT_TRUE(waitUntil([&] { return !page.isBusy(); }));
    }
    // Gives a stray second request time to arrive before the posts are counted.
    settle();
    const QList<FakeRequest> posts = backend.requestsTo("POST", "/api/v1/relationships");
    ASSERT_EQ(posts.size(), row.body.isEmpty() ? 0 : 1);
    if (!row.body.isEmpty()) {
        EXPECT_EQ(posts[0].body, row.body);
    }
    EXPECT_EQ(page.successLine(), row.success);
    // Only the presence of an error is compared, which is why the table can say "*".
    EXPECT_EQ(!page.errorLine().isEmpty(), !row.error.isEmpty());
    EXPECT_EQ(page.field()->text(), row.left);
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendsAdding, testing::ValuesIn(kAdds), CaseName());

struct ActionCase
{
    const char *name;
    QByteArray kind;
    RelationRow::Action action;
    QString sent;
};

// Decline, cancel and unblock end in the same DELETE and differ in the relationship they start
// from. Accept changes the kind with a PUT, and message leaves the relationship alone and asks for
// a private channel.
const ActionCase kActions[] = {
    {"accept", "incoming", RelationRow::Action::Accept, R"(PUT /relationships/5 {"kind":"friend"})"},
    {"decline", "incoming", RelationRow::Action::Decline, "DELETE /relationships/5"},
    {"cancel", "outgoing", RelationRow::Action::Cancel, "DELETE /relationships/5"},
    {"unblock", "blocked", RelationRow::Action::Unblock, "DELETE /relationships/5"},
    {"message", "friend", RelationRow::Action::Message, R"(POST /private-channels {"recipient_ids":["5"]})"},
};

class FriendsRowActions : public FriendsPageTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(FriendsRowActions, CallTheStore)
{
    const ActionCase &row = GetParam();
    readyWith({relationJson("5", "Five", row.kind)});
    // All routes are set up for all rows, and the row's action picks the one used. The message
    // history of 305 is loaded from a path that sent() does not collect, so it does not disturb
    // the comparison of requests.
    backend.on("PUT", "/api/v1/relationships/5", FakeReply::json(200, relationJson("5", "Five", "friend")));
    backend.on("DELETE", "/api/v1/relationships/5", FakeReply::raw(204));
    backend.on("POST", "/api/v1/private-channels",
               FakeReply::json(200, conversationJson("305", "0", kMe + "," + memberJson("5", "Five"))));
    backend.on("GET", "/api/v1/channels/305/messages", FakeReply::json(200, "[]"));
    FriendsPage page(*store, inputs());
    // The person has to be on the chosen tab for the single row check to hold. Incoming and
    // outgoing requests share Pending.
    page.chooseTab(row.kind == "friend" ? FriendsTab::All
                   : row.kind == "blocked" ? FriendsTab::Blocked : FriendsTab::Pending);
    ASSERT_EQ(page.rows().size(), 1);
    page.act("5", row.action);
    ASSERT_TRUE(waitUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(sent(), QStringList{row.sent});
    // The place can change only after the server has answered with conversation 305, so the
    // callback is waited for first and the store's place is read after it.
    if (row.action == RelationRow::Action::Message) {
        ASSERT_TRUE(waitUntil([&] { return opened == 1; }));
        EXPECT_EQ(store->place().channelId(), "305");
    }
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendsRowActions, testing::ValuesIn(kActions), CaseName());

TEST_F(FriendsPageTest, AFriendsRowOffersMessageAndAMenuOfRemoveAndBlock)
{
    // The online presence matters: no tab is chosen here, and the Online tab the page opens on
    // would leave the friend out without it.
    readyWith({relationJson("5", "Five", "friend")}, {presenceJson("5", "online")});
    FriendsPage page(*store, inputs());
    ASSERT_EQ(page.rows().size(), 1);
    RelationRow *row = page.rows()[0];
    QStringList tips;
    for (const IconAction *action : row->actions())
        tips << action->toolTip();
    EXPECT_EQ(tips, (QStringList{"Message", "More"}));
    QStringList items;
    bool blockInDanger = false;
    for (const MessageAction &item : row->menuActions()) {
        items << item.label;
        // Overwritten on each turn, so it ends with the flag of the last item. The comparison of
        // labels below confirms that the last item is Block.
        blockInDanger = item.danger;
    }
    EXPECT_EQ(items, (QStringList{"Remove friend", "Block"}));
    EXPECT_TRUE(blockInDanger);
}

TEST_F(FriendsPageTest, AFailedAcceptToastsAndKeepsTheRow)
{
    readyWith({relationJson("5", "Five", "incoming")});
    backend.on("PUT", "/api/v1/relationships/5", FakeReply::json(500, R"({"error":"internal"})"));
    QWidget window;
    window.resize(800, 600);
    // The window owns the page and deletes it. The page gets a window because the toast is looked
    // up there and not on the page.
    auto *page = new FriendsPage(*store, inputs(), &window);
    page->resize(window.size());
    window.show();
    page->act("5", RelationRow::Action::Accept);
    // There may be no snack bar object until the first toast, so its existence is tested before
    // its text.
    ASSERT_TRUE(waitUntil([&] { return SnackBars::find(&window) && !SnackBars::find(&window)->shownText().isEmpty(); }));
    ASSERT_EQ(page->rows().size(), 1);
    // The row must keep its old kind as well as its place: a failed accept may not leave the
    // person looking like a friend.
    EXPECT_EQ(page->rows()[0]->look().kind, RelationshipKind::Incoming);
}

TEST_F(FriendsPageTest, TheFriendsGoalShowsAllAndFocusesTheField)
{
    readyWith({relationJson("7", "Fay", "incoming")});
    QWidget window;
    auto *page = new FriendsPage(*store, inputs(), &window);
    window.show();
    // A widget gets keyboard focus only in an active window, so the window is shown and made
    // active before the field is asked to take it. The focus may arrive later, hence the wait at
    // the end.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(page->tab(), FriendsTab::Pending);
    page->startAdding();
    EXPECT_EQ(page->tab(), FriendsTab::All);
    EXPECT_TRUE(waitUntil([&] { return page->field()->hasFocus(); }));
}

struct PlaceCase
{
    const char *name;
    int width;
    bool narrow;
    bool now;
};

// The first two rows stand on both sides of the limit: 1100 has the panel and 1099 does not. The
// third is well over the limit, so only the narrow layout can be what keeps the panel away.
const PlaceCase kPlaces[] = {
    {"wide", 1100, false, true},
    {"one_pixel_short", 1099, false, false},
    {"narrow_layout", 1400, true, false},
};

class FriendsNowPlace : public FriendsPageTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(FriendsNowPlace, StandsBesideThePageOnlyOnWideWindows)
{
    readyWith({relationJson("2", "Two", "friend")});
    FriendsPage::Inputs given = inputs();
    // Having a way back is what marks the narrow layout. The callback does nothing because only
    // its being set matters.
    if (GetParam().narrow)
        given.onBack = [] {};
    QWidget window;
    auto *page = new FriendsPage(*store, given, &window);
    window.resize(GetParam().width, 700);
    // No layout ties the page to the window, so it does not follow the window's size and has to be
    // resized by hand.
    page->resize(window.size());
    window.show();
    EXPECT_EQ(page->now() != nullptr, GetParam().now);
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendsNowPlace, testing::ValuesIn(kPlaces), CaseName());

TEST_F(FriendsPageTest, AWindowNarrowedAndWidenedAgainAtOnceKeepsItsNowPanel)
{
    readyWith({relationJson("2", "Two", "friend")});
    QWidget window;
    auto *page = new FriendsPage(*store, inputs(), &window);
    window.resize(1200, 700);
    page->resize(window.size());
    window.show();
    ASSERT_NE(page->now(), nullptr);
    // Both before the panel taken away is gone.
    window.resize(1000, 700);
    page->resize(window.size());
    window.resize(1200, 700);
    page->resize(window.size());
    // Lets the removal begun by the narrowing finish. A page that went on holding the panel being
    // removed, or failed to show one again, would be caught only after this.
    settle();
    ASSERT_NE(page->now(), nullptr);
    EXPECT_TRUE(page->now()->isVisible());
}

} // namespace

} // namespace tarvolin
