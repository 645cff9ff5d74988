// The home sidebar over a real store: the fixed places and when they show and are selected, the
// marks of conversation rows in their order, and putting a conversation at hand, with the choice
// of the place it replaces when eight are there already.
#include "sidebar_fixture.h"

#include "state/preferences/preferences.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/sidebars/home_rows.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/switch_field.h"

#include <QTest>

namespace tarvolin {

namespace {

// Drives the home sidebar from scripted READY payloads and later events, then reads its rows in
// two ways. shape() and row() have home_rows::build derive the rows from the store at the moment
// of the call, while some tests keep a live HomeSidebar and check the list it patches as events
// arrive. In each test READY comes first, then the place is opened, then the rows are read, since
// they depend on both. AtHandFlow goes on to the menus, the dialog and the stored preferences. The
// one server here has no channels, so what the rows show comes from conversations.
const QByteArray kQuiet = R"({"guild":{"id":"80","name":"Quiet","owner_id":"9"},"member_count":1,"permissions":[],"channels":[]})";

// Gives a bare member of the READY object without braces, so callers can append further members
// after it, as in conversations(list) + ,"relationships":[]. An empty list gives an empty array.
QByteArray conversations(const QByteArray &list)
{
    return R"("private_channels":[)" + list + "]";
}

class HomeSidebarTest : public SidebarFixture
{
protected:
    QString shape() const { return shapeOf(home_rows::build(*store, &voice, actions.sidebar())); }
    // An id without a row gives a default-constructed SidebarRow instead of a failure. A test that
    // needs the row to exist must also check shape() or a value that only a real row has.
    SidebarRow row(const QString &id) const
    {
        for (const SidebarRow &one : home_rows::build(*store, &voice, actions.sidebar())) {
            if (one.id == id)
                return one;
        }
        return {};
    }
};

TEST_F(HomeSidebarTest, SaysSoWhenThereIsNoConversationButRequests)
{
    // The second pass has one conversation, but in state "request": it brings the requests row and
    // no row of its own, so the note "n" stays in both passes.
    for (const QByteArray &list : {QByteArray(), conversationJson("300", "9", kMe + "," + memberJson("2", "Two"),
                                                                  R"("state":"request")")}) {
        ready(kQuiet, conversations(list) + R"(,"relationships":[])");
        store->place().openHome();
        const QString requests = list.isEmpty() ? QString() : QStringLiteral(" s:requests");
        EXPECT_EQ(shape(), "g s:friends" + requests + " l:direct n");
    }
}

TEST_F(HomeSidebarTest, PlacesShowWhileNeededAndTakeTheSelection)
{
    // 300 is a request and 301 an ordinary conversation, so one payload feeds both the badge of
    // the requests row and a row that can be opened.
    ready(kQuiet, conversations(conversationJson("300", "9", kMe + "," + memberJson("2", "Two"), R"("state":"request")")
                                + "," + conversationJson("301", "8", kMe + "," + memberJson("3", "Three"))));
    store->place().openHome();
    EXPECT_TRUE(row(home_rows::kFriends).look.selected);
    // The mentions of this row count the waiting requests: one for 300, and 0 once 300 is deleted
    // below.
    EXPECT_EQ(row(home_rows::kRequests).mentions, 1);

    // The requests page keeps its row after the last request went, without a badge.
    store->place().openRequests();
    dispatch("PRIVATE_CHANNEL_DELETE", R"({"channel_id":"300"})");
    EXPECT_TRUE(row(home_rows::kRequests).look.selected);
    EXPECT_EQ(row(home_rows::kRequests).mentions, 0);
    EXPECT_FALSE(row(home_rows::kFriends).look.selected);

    // The saved page keeps its row at "0"; a conversation takes the selection when opened.
    store->place().openSaved();
    // The count is text, so "0" is a shown zero and differs from an empty count.
    EXPECT_EQ(row(home_rows::kSaved).count, u"0");
    store->place().openHome("301");
    EXPECT_TRUE(row("301").look.selected);
    EXPECT_FALSE(row(home_rows::kFriends).look.selected);
    // With 301 open, the requests and saved rows are both gone: neither has anything to list, and
    // neither page is the open place any more.
    EXPECT_EQ(shape(), "g s:friends l:direct d:301");
}

// A presence or a call repaints the rows of its conversations alone, and the rows stay what a
// fresh read gives.
TEST_F(HomeSidebarTest, PresencesAndCallsRepaintOnlyTheirConversations)
{
    ready(kQuiet, conversations(conversationJson("300", "9", kMe + "," + memberJson("2", "Two")) + ","
                                + conversationJson("301", "8", kMe + "," + memberJson("3", "Three"))));
    store->place().openHome();
    HomeSidebar sidebar(*store, &voice, {}, actions.sidebar());
    SidebarList &list = *sidebar.list();
    QStringList updated;
    // Each repainted row is noted as its own shape, such as "d:301", so the list shows which rows
    // were touched, in what order and how often.
    QObject::connect(&list, &PaintedRows::rowsUpdated, &list, [&](const QList<int> &rows) {
        for (const int index : rows)
            updated << shapeOf({list.rows()[index]});
    });
    // Only the address of the row storage is kept. Holding a copy of the list would share its data
    // and make the next write detach to new storage, which would spoil the comparison further
    // down.
    const void *rows = list.rows().constData();

    dispatch("PRESENCE_UPDATE", R"({"account_id":"3","status":"busy"})");
    EXPECT_EQ(updated, QStringList{"d:301"});
    EXPECT_EQ(list.rows()[list.find(SidebarRow::Kind::Conversation, "301")].avatar.status, PresenceStatus::Busy);
    dispatch("PRESENCE_UPDATE", R"({"account_id":"7","status":"busy"})");   // in no conversation
    dispatch("TYPING_START", R"({"channel_id":"300","account_id":"2"})");
    // Neither the presence of a stranger nor typing may touch a row, so the single entry from
    // account 3 still stands alone.
    EXPECT_EQ(updated, QStringList{"d:301"});

    dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    // The record was not cleared since the presence, so the call in 300 adds one entry behind the
    // earlier one.
    EXPECT_EQ(updated, (QStringList{"d:301", "d:300"}));
    EXPECT_EQ(list.rows()[list.find(SidebarRow::Kind::Conversation, "300")].mark, u"phone");
    // The same address means the rows were changed in place and the list was not rebuilt.
    EXPECT_EQ(list.rows().constData(), rows);
    EXPECT_EQ(shapeOf(list.rows()), shape());

    // A conversation that arrives later follows its person's presence too.
    dispatch("PRIVATE_CHANNEL_UPDATE", conversationJson("302", "10", kMe + "," + memberJson("4", "Four")));
    // Drops whatever the arrival of 302 itself reported, so that the next check sees the presence
    // alone.
    updated.clear();
    dispatch("PRESENCE_UPDATE", R"({"account_id":"4","status":"busy"})");
    EXPECT_EQ(updated, QStringList{"d:302"});
    EXPECT_EQ(shapeOf(list.rows()), shape());
}

TEST_F(HomeSidebarTest, ConversationMarksFollowTheirOrder)
{
    // Each conversation has one part to play: 300 is the open one, 301 is set to level "nothing",
    // and 302 has a call and no mention.
    ready(kQuiet, conversations(conversationJson("300", "9", kMe + "," + memberJson("2", "Two")) + ","
                                + conversationJson("301", "8", kMe + "," + memberJson("3", "Three")) + ","
                                + conversationJson("302", "7", kMe + "," + memberJson("4", "Four")))
                      + R"(,"notifications":[{"target_id":"301","level":"nothing"}])");
    store->place().openHome("300");
    // 300 and 301 get the same draft, so the difference in their draft marks below comes from 300
    // being open.
    store->messages().keepDraft("300", Draft{.text = QStringLiteral("later")});
    store->messages().keepDraft("301", Draft{.text = QStringLiteral("later")});
    dispatch("MESSAGE_CREATE", messageJson("20", "300", "2", R"("mentions":["1"])"));
    dispatch("MESSAGE_CREATE", messageJson("21", "301", "3", R"("mentions":["1"])"));
    dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"0","account_id":"4","channel_id":"302"})");

    // The open conversation: the mention badge wins over the call, and no draft mark shows.
    const SidebarRow open = row("300");
    EXPECT_EQ(conversationMark(open.mentions, open.mark == u"phone", open.draft), RowMark::Badge);
    EXPECT_FALSE(open.draft);
    // Level "nothing": neither badge nor unread weight, whatever the mentions; the draft shows.
    const SidebarRow quiet = row("301");
    EXPECT_EQ(quiet.mentions, 0);
    EXPECT_FALSE(quiet.look.unread);
    // 301 has no counted mention and no call, so the draft is the first mark that applies.
    EXPECT_EQ(conversationMark(quiet.mentions, quiet.mark == u"phone", quiet.draft), RowMark::Draft);

    // A call without mentions shows the phone.
    const SidebarRow calling = row("302");
    EXPECT_EQ(calling.mark, u"phone");
    EXPECT_EQ(conversationMark(calling.mentions, calling.mark == u"phone", calling.draft), RowMark::Phone);
}

// The "Requests" row shows only while the requests page is there.
TEST_F(HomeSidebarTest, RequestsShowOnlyWhileTheirPageIsThere)
{
    ready(kQuiet, conversations(conversationJson("300", "9", kMe + "," + memberJson("2", "Two"), R"("state":"request")")));
    store->place().openHome();
    // The request stays in the store through both passes. Only the offer changes, so the row can
    // vanish for no other reason.
    for (const bool offered : {true, false}) {
        actions.offered = offered;
        EXPECT_EQ(shape().contains(u"s:requests"), offered) << offered;
    }
}

TEST_F(HomeSidebarTest, NewGroupShowsAndOpensOnlyWhileOfferedAndTheFieldAlwaysOpensTheSwitcher)
{
    ready(kQuiet);
    store->place().openHome();
    for (const bool offered : {true, false}) {
        actions.offered = offered;
        actions.calls.clear();
        // A new sidebar for each pass, because it receives its actions at construction.
        HomeSidebar home(*store, &voice, [] {}, actions.sidebar());
        EXPECT_EQ(row("direct").labelAction.isEmpty(), !offered) << offered;
        // The signal stands in for a click on the label's action, which exists only while the
        // group is offered.
        if (offered)
            Q_EMIT home.list()->labelActionChosen(home.list()->find(SidebarRow::Kind::Label, "direct"));
        home.switchField()->click();
        const QStringList expected = offered ? QStringList{"new group", "switcher"} : QStringList{"switcher"};
        EXPECT_EQ(actions.calls, expected) << offered;
    }
}

// Starts with at hand exactly full: nine conversations, 300 to 308, of which the first eight are
// favorites. 308 is the one left to add.
class AtHandFlow : public HomeSidebarTest
{
protected:
    void SetUp() override
    {
        QByteArray list;
        for (int id = 300; id < 309; ++id)
            list += (list.isEmpty() ? "" : ",")
                    + conversationJson(QByteArray::number(id), "9", kMe + "," + memberJson(QByteArray::number(id), "P" + QByteArray::number(id)));
        ready(kQuiet, conversations(list));
        store->place().openHome();
        // Set before the sidebar is built, so it starts with all eight places taken.
        preferences.setFavorites("1", {"300", "301", "302", "303", "304", "305", "306", "307"});
        home = std::make_unique<HomeSidebar>(*store, &voice, [] {}, actions.sidebar());
        home->resize(280, 800);
        home->show();
    }

    // Builds the menu anew from the row's present index on every call, so its entries follow the
    // latest favorites.
    QList<ActionGroup> menuOf(const QString &id)
    {
        return home->placeMenuOf(home->list()->find(SidebarRow::Kind::Conversation, id));
    }

    // Destroyed before the members of the base fixtures, among them the voice engine it was given
    // a pointer to.
    std::unique_ptr<HomeSidebar> home;
};

TEST_F(AtHandFlow, ANinthPlaceReplacesTheChosenOneInItsPosition)
{
    EXPECT_EQ(labelsOf(menuOf("301")), QStringList{"Remove from at hand"});
    ASSERT_EQ(labelsOf(menuOf("308")), QStringList{"Keep at hand"});
    ASSERT_TRUE(choose(menuOf("308"), "Keep at hand"));
    QDialog *asked = openDialog(home.get());
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->windowTitle(), u"At hand is full");
    buttonLabelled(asked, "P302")->click();
    // The click only answers the question; the favorites may change later, when the event loop
    // runs.
    ASSERT_TRUE(waitUntil([&] { return preferences.favorites("1").contains("308"); }));
    // 308 stands at index 2, where 302 was, and the other seven keep their positions.
    EXPECT_EQ(preferences.favorites("1"), (QStringList{"300", "301", "308", "303", "304", "305", "306", "307"}));

    // Taking one off needs no question and frees a place.
    ASSERT_TRUE(choose(menuOf("301"), "Remove from at hand"));
    ASSERT_TRUE(waitUntil([&] { return !preferences.favorites("1").contains("301"); }));
    EXPECT_EQ(preferences.favorites("1").size(), 7);
}

TEST_F(AtHandFlow, DismissingTheQuestionChangesNothing)
{
    const QStringList before = preferences.favorites("1");
    ASSERT_TRUE(choose(menuOf("308"), "Keep at hand"));
    QDialog *asked = openDialog(home.get());
    ASSERT_NE(asked, nullptr);
    QTest::keyClick(asked, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !asked->isVisible(); }));
    // Lets work that was waiting for the dialog's answer run first; otherwise a late change would
    // slip past the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(preferences.favorites("1"), before);
}

}  // namespace

} // namespace tarvolin
