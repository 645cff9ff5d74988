// The main window by width band over a real store: which panes stand where, the trailing
// drawer, the narrow layout's way in and out of the content pane, the rail and the two keys.
#include "shell_fixture.h"

#include "design_system/motion.h"
#include "state/store/calls.h"
#include "state/store/place.h"
#include "state/store/settings_hook.h"
#include "ui/alerts/floating_card.h"
#include "ui/chat/chat_view.h"
#include "ui/profiles/dm_profile.h"
#include "ui/search/search_view.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/add_server_dialog.h"
#include "ui/shell/pane_placeholder.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell_body.h"
#include "ui/shell/shell_drawer.h"
#include "ui/members/members_panel.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/update/update_card.h"
#include "ui/update/updated_card.h"
#include "ui/voice/ring_card.h"
#include "ui/voice/voice_metrics.h"
#include "ui/shown_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace tarvolin {

namespace {

// Runs a whole shell against the fake backend and checks what stands where after resizing, clicks,
// keys and gateway events. A test calls start() with a width, acts on the shell or its store, and
// then reads the body, the drawer or the cards. Effects of gateway events and animations are
// awaited with waitUntil, while effects of direct calls are checked at once, so an immediate check
// also states that the change is synchronous. Panes can be replaced when the place or the width
// changes, so they are fetched again after such a step. They are recognised by title: a chat gives
// its place's name, a placeholder its title, and other panes an empty string.
QString titleOf(const QWidget *pane)
{
    if (const auto *chat = qobject_cast<const ChatView *>(pane))
        return chat->placeName();
    const auto *placeholder = qobject_cast<const PanePlaceholder *>(pane);
    return placeholder ? placeholder->title() : QString();
}

// Taps the text channel's row of the channel sidebar.
void tapChannel(QWidget *sidebar, const QString &channelId)
{
    auto *channels = qobject_cast<ChannelSidebar *>(sidebar);
    // ASSERT needs a function returning void, and leaves just this helper when it fails.
    ASSERT_TRUE(channels && channels->list());
    SidebarList *list = channels->list();
    // Looks for a text row, so a voice channel's id gives a negative row and fails below.
    const int row = list->find(SidebarRow::Kind::Text, channelId);
    ASSERT_GE(row, 0);
    // The row's rectangle is in viewport coordinates, so the viewport gets the click and not the
    // list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

// A button by its text, or an icon action by its tooltip.
QAbstractButton *button(QWidget *pane, const QString &text)
{
    for (QAbstractButton *candidate : pane->findChildren<QAbstractButton *>()) {
        // The tooltip counts only for a button without text. A labelled button whose tooltip
        // happens to match is therefore passed over.
        if (candidate->text() == text || (candidate->text().isEmpty() && candidate->toolTip() == text))
            return candidate;
    }
    return nullptr;
}

// One window width and the layout expected for server 10 at that width, before and after the
// members toggle.
struct BandCase
{
    int width;
    bool narrow;
    bool wide;
    int contentLeft;        // -1: no content pane beside the sidebar
    int sidePanelWidth;     // 0: none inline
    int drawerWidth;        // what the members toggle opens; 0: nothing
};

// Names the failing case by its width instead of dumping the struct's bytes.
void PrintTo(const BandCase &c, std::ostream *out)
{
    *out << c.width;
}

// Uses WithParamInterface because ShellFixture already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class ShellBands : public ShellFixture, public testing::WithParamInterface<BandCase>
{
};

} // namespace

TEST_P(ShellBands, LaysAServerOutByWidth)
{
    const BandCase &c = GetParam();
    start(c.width);
    shell->openGuild("10");
    ShellBody &body = shell->body();
    EXPECT_EQ(shell->isNarrow(), c.narrow);
    EXPECT_EQ(shell->isWide(), c.wide);
    ASSERT_TRUE(body.rail());
    // The rail keeps its 72 pixels and the full height of 700 in every band tested.
    EXPECT_EQ(body.rail()->geometry(), QRect(0, 0, 72, 700));
    ASSERT_TRUE(body.sidebar());
    ASSERT_TRUE(qobject_cast<ChannelSidebar *>(body.sidebar()));
    EXPECT_EQ(qobject_cast<ChannelSidebar *>(body.sidebar())->headerTitle(), u"Server 10");
    if (c.contentLeft < 0) {
        EXPECT_EQ(body.content(), nullptr);
        // The sidebar takes all that the rail leaves: at 599 it is 527 wide.
        EXPECT_EQ(body.sidebar()->geometry(), QRect(72, 0, c.width - 72, 700));
    } else {
        ASSERT_TRUE(body.content());
        // One pixel stays free beside the rail and above the sidebar. The sidebar then ends at 73
        // + 280 = 353, and with one more free pixel the content starts at 354.
        EXPECT_EQ(body.sidebar()->geometry(), QRect(73, 1, 280, 699));
        EXPECT_EQ(body.content()->x(), c.contentLeft);
        // Nobody picked a channel: opening the server also opened its text channel 101.
        EXPECT_EQ(titleOf(body.content()), u"#c101");
    }
    if (c.sidePanelWidth > 0) {
        ASSERT_TRUE(body.sidePanel());
        EXPECT_EQ(body.sidePanel()->width(), c.sidePanelWidth);
        // QRect::right() is left + width - 1, so a panel flush with the edge of a 1024 window
        // gives 1023.
        EXPECT_EQ(body.sidePanel()->geometry().right(), c.width - 1);
        EXPECT_TRUE(qobject_cast<MembersPanel *>(body.sidePanel()));
    } else {
        EXPECT_EQ(body.sidePanel(), nullptr);
    }

    // Narrow and middle windows open the list as a drawer; a wide one has it inline already and
    // hides it.
    shell->toggleMembers();
    EXPECT_EQ(shell->drawer().isOpen(), c.drawerWidth > 0);
    if (c.drawerWidth > 0) {
        EXPECT_EQ(shell->drawer().panel()->width(), c.drawerWidth);
        EXPECT_TRUE(qobject_cast<MembersPanel *>(shell->drawer().panel()));
    } else {
        // On wide windows the toggle hides the inline list instead.
        EXPECT_EQ(body.sidePanel() != nullptr, !c.wide);
    }
}

// The widths sit directly on both sides of the limits: 599 and 600 for narrow, 1023 and 1024 for
// wide.
INSTANTIATE_TEST_SUITE_P(Shell, ShellBands,
                         testing::Values(BandCase{599, true, false, -1, 0, 280},
                                         BandCase{600, false, false, 354, 0, 280},
                                         BandCase{1023, false, false, 354, 0, 280},
                                         BandCase{1024, false, true, 354, 240, 0}),
                         [](const auto &param) { return std::to_string(param.param.width); });

TEST_F(ShellFixture, ShowsTheSkeletonUntilReady)
{
    // READY is held back here, so the state before it can be seen; sendReady() then swaps the
    // skeleton for the real panes.
    start(1200, false);
    EXPECT_TRUE(shell->body().skeleton());
    EXPECT_EQ(shell->body().rail(), nullptr);
    sendReady();
    EXPECT_EQ(shell->body().skeleton(), nullptr);
    EXPECT_TRUE(shell->body().rail());
}

TEST_F(ShellFixture, MiddleBandDrawerFollowsTheConversation)
{
    // 800 lies in the middle band, where the side content opens as a drawer.
    start(800);
    shell->workspace().place().openHome("300");   // direct: the person's profile
    shell->toggleMembers();
    ASSERT_TRUE(shell->drawer().isOpen());
    // A person's profile takes 320, the members list of a server 280.
    EXPECT_EQ(shell->drawer().panel()->width(), 320);
    auto *profile = qobject_cast<DmProfile *>(shell->drawer().panel());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->accountId(), u"2");
    // Moving to a group closes it; a group has no drawer.
    shell->workspace().place().openHome("301");
    // No toggle was called here; the change of conversation alone must close the drawer.
    EXPECT_FALSE(shell->drawer().isOpen());
    shell->toggleMembers();
    EXPECT_FALSE(shell->drawer().isOpen());
    // Escape closes an open drawer.
    shell->workspace().place().openHome("300");
    shell->toggleMembers();
    // The key goes to the drawer itself, so this checks the drawer's own handling of Escape.
    QTest::keyClick(&shell->drawer(), Qt::Key_Escape);
    EXPECT_FALSE(shell->drawer().isOpen());
}

TEST_F(ShellFixture, WideRoomChatGivesWayToMembers)
{
    start(1200);
    shell->workspace().place().openGuild("10");
    // The second argument asks for the room's chat along with the voice channel, which the next
    // check sees as the side panel.
    shell->workspace().place().openChannel("103", true);
    // The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(shell->body().sidePanelShown(), (SidePanel{SidePanelKind::RoomChat, 380}));
    EXPECT_EQ(titleOf(shell->body().content()), u"Voice room");
    // The chat and the members list share one side panel, so asking for members has to switch the
    // room chat off in the store as well.
    shell->toggleMembers();
    EXPECT_FALSE(shell->workspace().place().roomChat());
    EXPECT_EQ(shell->body().sidePanelShown(), (SidePanel{SidePanelKind::Members, 240}));

    // Below 1024 the chat takes the room's place, with a way back that hides it.
    shell->resize(900, 700);
    shell->toggleRoomChat();
    // The title is "c103" without the "#" that the text channel had in the test above.
    EXPECT_EQ(titleOf(shell->body().content()), u"c103");
    QTest::mouseClick(button(shell->body().content(), "Back to the room"), Qt::LeftButton);
    EXPECT_FALSE(shell->workspace().place().roomChat());
    EXPECT_EQ(titleOf(shell->body().content()), u"Voice room");
}

TEST_F(ShellFixture, NarrowWindowsShowTheContentPaneAloneUntilBack)
{
    start(500);
    shell->openGuild("10");
    // Opening a server in a narrow window stops at the sidebar. The content pane needs a further
    // step, the tap on a channel.
    EXPECT_EQ(shell->body().content(), nullptr);
    EXPECT_TRUE(shell->body().rail()->isVisible());
    tapChannel(shell->body().sidebar(), "101");
    ASSERT_TRUE(shell->body().content());
    // The pane covers the whole window, including the 72 pixels of the rail, which is hidden but
    // still exists. The sidebar is gone altogether.
    EXPECT_EQ(shell->body().content()->geometry(), QRect(0, 0, 500, 700));
    EXPECT_FALSE(shell->body().rail()->isVisible());
    EXPECT_EQ(shell->body().sidebar(), nullptr);

    // The system's back key brings the sidebar back and stays in the shell.
    QTest::keyClick(shell->body().content(), Qt::Key_Back);
    // The flag set by the tap is what keeps the content alone; clearing it is enough to bring back
    // the rail and the sidebar.
    EXPECT_FALSE(shell->channelOpened());
    EXPECT_TRUE(shell->body().rail()->isVisible());
    EXPECT_TRUE(shell->body().sidebar());

    // So does the pane's own back action.
    shell->opened();
    QTest::mouseClick(button(shell->body().content(), "Channels"), Qt::LeftButton);
    EXPECT_TRUE(shell->body().sidebar());
}

TEST_F(ShellFixture, RailListsHomeTheServersInOrderAndAdd)
{
    start(1200);
    Rail &rail = *shell->body().rail();
    // Home, the two servers of READY and the add button, so server n of the list stands at index
    // n.
    ASSERT_EQ(rail.items().size(), 4);
    const Rail::Item &home = rail.items()[0];
    EXPECT_EQ(home.kind, Rail::Kind::Home);
    EXPECT_EQ(home.label, u"Direct messages");
    // The incoming friend request.
    EXPECT_EQ(home.count, 1);
    EXPECT_TRUE(home.unread);
    // A message that mentions me in a conversation adds to it.
    backend.gateway().dispatch("MESSAGE_CREATE",
                               R"({"id":"901","channel_id":"300","author_id":"2","author_name":"Two",)"
                               R"("content":"hi","created_at":"2026-01-02T03:04:05Z","mentions":["1"]})");
    // The event travels through the event loop. The item is read again by index on each try,
    // because the rail may have rebuilt its list since.
    EXPECT_TRUE(waitUntil([&] { return rail.items()[0].count == 2; }));
    EXPECT_EQ(rail.items()[1].id, u"10");
    EXPECT_EQ(rail.items()[1].count, 0);
    EXPECT_FALSE(rail.items()[1].unread);
    EXPECT_EQ(rail.items()[2].id, u"20");
    // Channel 201 came with 3 mentions and a last message 60 against a last read 0, so the server
    // is both counted and unread. Server 10 has neither.
    EXPECT_EQ(rail.items()[2].count, 3);
    EXPECT_TRUE(rail.items()[2].unread);
    EXPECT_EQ(rail.items()[3].kind, Rail::Kind::Add);
    EXPECT_EQ(rail.items()[3].label, u"Add a server");

    // A click on a server opens it and selects it; home is no longer selected.
    shell->opened();
    // Index 2 is server 20, since home takes index 0. The rectangle is in viewport coordinates.
    QTest::mouseClick(rail.viewport(), Qt::LeftButton, {}, rail.itemRect(2).center());
    EXPECT_EQ(shell->workspace().place().guildId(), u"20");
    // The flag was set just before the click, so this shows that choosing a server clears it and a
    // narrow window would go back to the sidebar.
    EXPECT_FALSE(shell->channelOpened());
    EXPECT_TRUE(rail.items()[2].selected);
    EXPECT_FALSE(rail.items()[0].selected);

    // The keyboard reaches every item.
    rail.setFocus();
    // The Home key moves to the first item, which happens to be the home item, and Return
    // activates it.
    QTest::keyClick(&rail, Qt::Key_Home);
    QTest::keyClick(&rail, Qt::Key_Return);
    EXPECT_TRUE(shell->workspace().place().home());
    EXPECT_TRUE(rail.items()[0].selected);
}

TEST(RailMentions, ReadsTheCountInTheLanguage)
{
    // Russian picks the form by the last digits: 21 takes the singular like 1, 2 has a form of its
    // own, and 5 has another. English uses the plural for 21. Zero gives an empty text in both.
    const struct
    {
        int count;
        const char16_t *english;
        const char16_t *russian;
    } cases[] = {{0, u"", u""}, {1, u"1 mention", u"1 упоминание"},
                 {2, u"2 mentions", u"2 упоминания"}, {5, u"5 mentions", u"5 упоминаний"},
                 {21, u"21 mentions", u"21 упоминание"}};
    for (const auto &c : cases) {
        // The text is looked up at the time of the call, so switching the language between two
        // calls is enough.
        ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
        EXPECT_EQ(Rail::mentionText(c.count), QString::fromUtf16(c.english)) << c.count;
        ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
        EXPECT_EQ(Rail::mentionText(c.count), QString::fromUtf16(c.russian)) << c.count;
    }
    // The language is shared by the whole process, and this test has no fixture to put it back.
    ActiveLanguage::instance().setStoredLocale({});
}

TEST_F(ShellFixture, KeysAskForTheSwitcherAndForSearchInAChannel)
{
    start(1200);
    QSignalSpy switcher(shell.get(), &Shell::switcherAsked);
    QSignalSpy search(shell.get(), &Shell::searchAsked);
    // Home with nothing open: no channel to search in.
    shell->openHome();
    // The keys are sent to the content pane, which shows that the shell catches them while the
    // focus is further inside.
    QWidget *inside = shell->body().content();
    QTest::keyClick(inside, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(search.count(), 0);
    QTest::keyClick(inside, Qt::Key_K, Qt::MetaModifier);
    EXPECT_EQ(switcher.count(), 1);
    // With Shift added the key is no longer the shortcut, so the count must stay at 1.
    QTest::keyClick(inside, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(switcher.count(), 1);

    shell->openGuild("10");
    // The pane from home may have been replaced by the channel's chat, so the old pointer must not
    // be used.
    inside = shell->body().content();
    QTest::keyClick(inside, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(inside, Qt::Key_F, Qt::MetaModifier);
    // One request for each of Control and Meta. The second key must still reach the shell after
    // the first has opened the search.
    EXPECT_EQ(search.count(), 2);
    // The shell answers with the message search over the window.
    EXPECT_FALSE(shell->window()->findChildren<SearchView *>().isEmpty());
}

TEST_F(ShellFixture, PointerActivityReachesTheEngine)
{
    start(1200);
    // Starting the shell may have counted some activity already, so the tests compare with a
    // reading taken now and not with zero.
    const int before = voice()->activity;
    QTest::mouseMove(shell->body().content(), QPoint(20, 20));
    QTest::mouseClick(shell->body().content(), Qt::LeftButton);
    EXPECT_GT(voice()->activity, before);
}

TEST_F(ShellFixture, AKeyPressIsActivityToo)
{
    start(1200);
    const int before = voice()->activity;
    // A bare letter is no shortcut, so the activity cannot come from handling one.
    QTest::keyClick(shell->body().content(), Qt::Key_A);
    EXPECT_GT(voice()->activity, before);
}

TEST_F(ShellFixture, AddServerDialogLeavesTheJoinFormByCancelOrBack)
{
    // The dialog needs the workspace but none of the data of READY.
    start(1200, false);
    // Opened on the join form: "Cancel" closes the dialog.
    AddServerDialog onJoin(shell->workspace(), true);
    onJoin.show();
    EXPECT_TRUE(onJoin.showsJoin());
    EXPECT_EQ(onJoin.leave()->text(), u"Cancel");
    // The field is still empty, so there is nothing to look up.
    EXPECT_FALSE(onJoin.find()->isEnabled());
    QTest::mouseClick(onJoin.leave(), Qt::LeftButton);
    EXPECT_FALSE(onJoin.isVisible());

    // Opened for creation and switched over: "Back" returns to creation.
    AddServerDialog onCreate(shell->workspace(), false);
    // The same button leaves the join form in both dialogs. Its text and effect depend on how the
    // dialog was opened: closing it here would lose the creation form the user came from.
    onCreate.show();
    EXPECT_FALSE(onCreate.showsJoin());
    QPushButton *toJoin = nullptr;
    for (QPushButton *candidate : onCreate.findChildren<QPushButton *>()) {
        if (candidate->text() == u"Join a server")
            toJoin = candidate;
    }
    // Stops here if the text has changed, before a null button gets clicked.
    ASSERT_TRUE(toJoin);
    QTest::mouseClick(toJoin, Qt::LeftButton);
    EXPECT_TRUE(onCreate.showsJoin());
    EXPECT_EQ(onCreate.leave()->text(), u"Back");
    QTest::mouseClick(onCreate.leave(), Qt::LeftButton);
    EXPECT_FALSE(onCreate.showsJoin());
    EXPECT_TRUE(onCreate.isVisible());
}

TEST_F(ShellFixture, SelectionPillGrowsOver180MsUnlessMotionIsReduced)
{
    start(1200);
    Rail &rail = *shell->body().rail();
    shell->openGuild("20");
    // Checked without running the event loop, so the pill must not have jumped to its full height
    // of 36.
    EXPECT_LT(rail.pillHeight(2), 36);
    EXPECT_TRUE(waitUntil([&] { return rail.pillHeight(2) == 36; }));
    // The pill of the server left shrinks to the unread height or to nothing.
    EXPECT_TRUE(waitUntil([&] { return rail.pillHeight(1) == 0; }));

    // Applies to the whole process, so it is reset at the end; otherwise later tests would run
    // without animation.
    motion::setReduced(true);
    shell->openGuild("10");
    // No wait here: with reduced motion both pills must have their final height as soon as the
    // call returns.
    EXPECT_EQ(rail.pillHeight(1), 36);
    EXPECT_EQ(rail.pillHeight(2), 0);
    motion::setReduced(false);
}

TEST_F(ShellFixture, ScreenReadersHearOneButtonPerRailItem)
{
    start(1200);
    Rail &rail = *shell->body().rail();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&rail);
    ASSERT_TRUE(list);
    // The children match the rail's items one to one, in the same order.
    ASSERT_EQ(list->childCount(), 4);
    QAccessibleInterface *home = list->child(0);
    EXPECT_EQ(home->role(), QAccessible::Button);
    EXPECT_EQ(home->text(QAccessible::Name), u"Direct messages");
    // The label is the name and the mention text is the value, so a reader can announce the count
    // apart from the name. With no mentions the value is empty.
    EXPECT_EQ(home->text(QAccessible::Value), u"1 mention");
    QAccessibleInterface *second = list->child(2);
    EXPECT_EQ(second->text(QAccessible::Name), u"Server 20");
    EXPECT_EQ(second->text(QAccessible::Value), u"3 mentions");
    EXPECT_FALSE(second->state().selected);
    EXPECT_EQ(list->child(1)->text(QAccessible::Value), u"");
    EXPECT_TRUE(list->child(1)->state().selected);   // READY opened the first server
    // The reverse of child(2); both directions have to agree for a reader to place an item in the
    // list.
    EXPECT_EQ(list->indexOfChild(second), 2);
}

TEST_F(ShellFixture, ARingingCallShowsTheRingCardWhoseAnswerJoins)
{
    start(1200);
    EXPECT_FALSE(shell->findChild<RingCard *>());
    // Person 2 enters the voice of the direct conversation 300, which the store takes as a call
    // that rings. It belongs to no server, and the event carries "0" as its guild.
    backend.gateway().dispatch("VOICE_STATE_UPDATE",
                               R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    // A guarded pointer, because answering may delete the card; the check below accepts a deleted
    // card as well as a hidden one.
    QPointer<RingCard> ring;
    ASSERT_TRUE(waitUntil([&] {
        ring = shell->findChild<RingCard *>();
        return ring && ring->isVisible();
    }));
    // At the top centre, 16 from the top; the card keeps room around it for its shadow.
    EXPECT_EQ(ring->y() + voice_metrics::ringShadowSpread, 16);
    EXPECT_EQ(ring->x() + ring->width() / 2, shell->width() / 2);
    QTest::mouseClick(ring->answerButton(), Qt::LeftButton);
    // Exactly one join, already logged when the click returns.
    EXPECT_EQ(log.calls.count("voice.join 300"), 1);
    EXPECT_EQ(shell->workspace().calls().ringing(), std::nullopt);
    EXPECT_TRUE(!ring || !ring->isVisible());
    EXPECT_EQ(shell->workspace().place().channelId(), u"300");
}

// The store's settings hook opens the settings at the page asked, or turns open ones to it.
TEST_F(ShellFixture, TheSettingsHookOpensThePageOnce)
{
    start(1200);
    Workspace &store = shell->workspace();
    // Counts visible dialogs alone, since a closed one can remain as a child of the window for a
    // while.
    const auto shownDialogs = [&] {
        QList<SettingsDialog *> shown;
        for (SettingsDialog *dialog : shell->window()->findChildren<SettingsDialog *>()) {
            if (dialog->isVisible())
                shown << dialog;
        }
        return shown;
    };
    ASSERT_TRUE(SettingsHook::open(store, QStringLiteral("Games")));
    ASSERT_TRUE(waitUntil([&] { return shownDialogs().size() == 1; }));
    // This reference is used again after the second request, so the last check proves that the
    // same dialog turned to the new page.
    SettingsFrame &frame = shownDialogs().first()->frame();
    EXPECT_EQ(frame.pages().at(frame.selectedIndex()).title, "Games");
    ASSERT_TRUE(SettingsHook::open(store, QStringLiteral("Connections")));
    // One dialog is already open, so waiting for a count of one would pass at once. Letting the
    // loop settle gives a wrongly opened second dialog time to appear.
    settleEventLoop();
    ASSERT_EQ(shownDialogs().size(), 1);
    EXPECT_EQ(frame.pages().at(frame.selectedIndex()).title, "Connections");
}

// The ring card stands above every dialog, whether the dialog opened before it rang or after.
TEST_F(ShellFixture, TheRingCardStandsAboveDialogs)
{
    start(1200);
    // This dialog is open before the call rings; the one from addServer() below covers the
    // opposite order.
    shell->openSettings();
    backend.gateway().dispatch("VOICE_STATE_UPDATE",
                               R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    QPointer<RingCard> ring;
    ASSERT_TRUE(waitUntil([&] {
        ring = shell->findChild<RingCard *>();
        return ring && ring->isVisible();
    }));
    QWidget *window = shell->window();
    // Asks the window which widget lies at the middle of the answer button. The card is on top if
    // that is the button or something inside it; a dialog covering it would be found instead.
    const auto onTop = [&] {
        QWidget *answer = ring->answerButton();
        const QPoint middle = answer->mapTo(window, answer->rect().center());
        QWidget *hit = window->childAt(middle);
        return hit == answer || answer->isAncestorOf(hit);
    };
    EXPECT_TRUE(waitUntil(onTop));
    shell->addServer();
    // Lets the new dialog show itself first. Otherwise the check could pass while the dialog is
    // not yet on screen.
    QApplication::processEvents();
    EXPECT_TRUE(waitUntil(onTop));
}

TEST_F(ShellFixture, WithoutAnEngineNoRingCardShows)
{
    start(1200, true, false);
    backend.gateway().dispatch("VOICE_STATE_UPDATE",
                               R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    // Waits until the store knows of the call, so the missing card below cannot be explained by an
    // event still on its way.
    ASSERT_TRUE(waitUntil([&] { return shell->workspace().calls().ringing().has_value(); }));
    EXPECT_FALSE(shell->findChild<RingCard *>());
}

// The cards standing in the column, top to bottom, by their titles.
QStringList cardsOf(const Shell &shell)
{
    QStringList titles;
    for (QWidget *card : shell.findChildren<QWidget *>()) {
        // Uses isHidden(), which tells whether the card itself was hidden, so it does not depend
        // on its parents being shown. The first label found in a card is taken as its title.
        if ((qobject_cast<UpdateCard *>(card) || qobject_cast<UpdatedCard *>(card)) && !card->isHidden())
            titles << card->findChild<QLabel *>()->text();
    }
    return titles;
}

// Skips hidden cards, which can still be children of the shell after they were dismissed, and
// gives null when none stands.
template<typename Card>
Card *cardIn(const Shell &shell)
{
    for (Card *card : shell.findChildren<Card *>()) {
        if (!card->isHidden())
            return card;
    }
    return nullptr;
}

// Icon buttons carry no text, so the tooltip is what identifies them.
QToolButton *iconAction(QWidget *card, const QString &tip)
{
    for (QToolButton *candidate : card->findChildren<QToolButton *>()) {
        if (candidate->toolTip() == tip)
            return candidate;
    }
    return nullptr;
}

TEST_F(ShellFixture, UpdateCardComesBeforeWhatsNewWhichCountsAsSeenOnceShown)
{
    start(1200);
    // The logged checks offer both a release and notes. Comparing the whole list shows that the
    // notes are held back, not merely placed below.
    ASSERT_TRUE(waitUntil([&] { return cardsOf(*shell) == QStringList{"Tarvolin 0.4.0 is out"}; }));
    // Notes that wait behind the offer must not be marked as seen, or they would be lost if the
    // app closed now.
    EXPECT_NE(preferences.seenVersion(), u"0.3.3");

    auto *update = cardIn<UpdateCard>(*shell);
    ASSERT_TRUE(update);
    // Cards keep to the top right in their frames: 60 from the top, 16 from the right.
    QWidget *frame = update;
    // The position belongs to the frame around the card, so this climbs the parents until it meets
    // the FloatingCard or runs out.
    while (frame && !qobject_cast<FloatingCard *>(frame))
        frame = frame->parentWidget();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->mapTo(shell.get(), QPoint()).y(), 60);
    // Maps the frame's right edge, so the result does not depend on the card's width: 1200 - 16 =
    // 1184.
    EXPECT_EQ(frame->mapTo(shell.get(), QPoint(frame->width(), 0)).x(), 1200 - 16);
    // The offer is the one updater of its release.
    EXPECT_EQ(shell->updateOffer(), &Updater::of(shell->updateOffer()->release()));
    QTest::mouseClick(iconAction(update, "Later"), Qt::LeftButton);
    // Dismissing the offer clears the way for the notes, and showing them is what stores 0.3.3 as
    // seen.
    EXPECT_TRUE(waitUntil([&] { return cardsOf(*shell) == QStringList{"Tarvolin updated to 0.3.3"}; }));
    EXPECT_EQ(shell->updateOffer(), nullptr);
    EXPECT_EQ(preferences.seenVersion(), u"0.3.3");

    // While a call rings the notes wait.
    backend.gateway().dispatch("VOICE_STATE_UPDATE",
                               R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    EXPECT_TRUE(waitUntil([&] { return cardsOf(*shell).isEmpty(); }));
}

TEST_F(ShellFixture, CardsOpenWhatsNewAndGoOnClose)
{
    // Registered before the shell starts, so the dialog's request for the changes finds an answer,
    // here an empty list.
    backend.on("GET", "/changes.json", FakeReply::json(200, "[]"));
    start(1200);
    ASSERT_TRUE(waitUntil([&] { return cardIn<UpdateCard>(*shell) != nullptr; }));
    // Looks the dialog up anew on each call, so no pointer to a closed one is kept.
    auto whatsNew = [] { return shownDialog(QStringLiteral("What's new")); };
    // The offer's "What's new" opens the dialog and keeps the card.
    button(cardIn<UpdateCard>(*shell), "What's new")->click();
    ASSERT_TRUE(waitUntil([&] { return whatsNew() != nullptr; }));
    whatsNew()->reject();
    // Both cards open a dialog with the same title, so the first must be gone before the second is
    // awaited.
    ASSERT_TRUE(waitUntil([&] { return whatsNew() == nullptr; }));
    // Opening the notes is not an answer to the offer, so its card stays.
    EXPECT_EQ(cardsOf(*shell), QStringList{"Tarvolin 0.4.0 is out"});

    QTest::mouseClick(iconAction(cardIn<UpdateCard>(*shell), "Later"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cardIn<UpdatedCard>(*shell) != nullptr; }));
    button(cardIn<UpdatedCard>(*shell), "What's new")->click();
    ASSERT_TRUE(waitUntil([&] { return whatsNew() != nullptr; }));
    whatsNew()->reject();
    ASSERT_TRUE(waitUntil([&] { return whatsNew() == nullptr; }));

    // Closing drops the notes for good.
    button(cardIn<UpdatedCard>(*shell), "Close")->click();
    EXPECT_TRUE(waitUntil([&] { return cardsOf(*shell).isEmpty(); }));
    // The notes are dropped from the shell's state too, so nothing is left that could bring the
    // card back.
    EXPECT_EQ(shell->notes(), std::nullopt);
}

} // namespace tarvolin
