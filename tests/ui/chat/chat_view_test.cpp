// The chat pane in the shell over a real store on the fake backend: paging back as the user
// scrolls, never a message twice, jumps and how they end, the "New" line and bar, copies on
// their way and Retry, the message-request bar and the pins dialog.
#include "ui/shell/shell_fixture.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/actions/message_menus.h"
#include "ui/profiles/open_profile.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/chat_view.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/message_list_view.h"
#include "ui/chat/pins_dialog.h"
#include "ui/chat/request_bar.h"
#include "ui/composer/times_preview.h"
#include "ui/common/icon_action.h"
#include "ui/common/empty_state.h"
#include "ui/common/modal_layer.h"
#include "ui/common/snack_bars.h"
#include "ui/composer/composer.h"
#include "ui/composer/composer_field.h"
#include "ui/expressions/emoji_grid.h"
#include "ui/expressions/picker_layer.h"
#include "ui/messages/message_actions.h"
#include "ui/reactions/reaction_tip.h"
#include "ui/shell/shell_body.h"
#include "ui/chat/tile_points.h"
#include "ui/offered_actions.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include "api/detach.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <QCoroSignal>

namespace tarvolin {

namespace {

// Messages 10000 + first .. 10000 + last, oldest first, ten minutes apart, two authors.
QByteArray page(int first, int last)
{
    QByteArrayList items;
    for (int i = first; i <= last; ++i) {
        const QByteArray id = QByteArray::number(10000 + i);
        const QByteArray author = i % 2 ? "2" : "3";
        const QDateTime at = QDateTime(QDate(2026, 5, 1), QTime(0, 0), QTimeZone::utc()).addSecs(600LL * i);
        items.append(R"({"id":")" + id + R"(","channel_id":"101","author_id":")" + author
                     + R"(","author_name":"P)" + author + R"(","created_at":")"
                     + at.toString(Qt::ISODate).toLatin1() + R"(","content":"message )" + id + R"("})");
    }
    return "[" + items.join(',') + "]";
}

// Server 10 with text channel 101 read up to `readUpTo` of `lastId`, and conversation 300, a
// message request from Two.
QByteArray readyWith(const QByteArray &lastId, const QByteArray &readUpTo)
{
    const QByteArray me = shellMember("1", "Me");
    return R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
           R"("guilds":[{"guild":{"id":"10","name":"Server 10","owner_id":"9"},"member_count":3,"permissions":[],)"
           R"("channels":[{"id":"101","name":"general","kind":"text","position":0,"last_message_id":")"
           + lastId + R"(","last_read_id":")" + readUpTo + R"(","mention_count":0}]}],)"
           R"("private_channels":[{"id":"300","kind":"direct","state":"request","last_message_id":"900","members":[)"
           + me + "," + shellMember("2", "Two") + R"(]}],"relationships":[]})";
}

// The first page with a reaction of someone else's on its newest message, by P2.
QByteArray pageWithReaction()
{
    return page(50, 99).replace(R"("content":"message 10099"})",
                                R"("content":"message 10099","reactions":[{"emoji":"👍","count":2,"me":false}]})");
}

// The composer's button or menu entry of that text; null when it has none.
IconAction *composerButton(Composer &composer, const QString &tip)
{
    for (IconAction *button : composer.findChildren<IconAction *>()) {
        if (button->toolTip() == tip)
            return button;
    }
    return nullptr;
}

QAction *composerEntry(Composer &composer, const QString &text)
{
    for (QMenu *menu : composer.findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

class ChatPane : public ShellFixture
{
protected:
    // The shell on channel 101, with `newest` as its first page.
    void open(const QByteArray &newest, const QByteArray &lastId = "10099", const QByteArray &readUpTo = "10099")
    {
        backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, newest));
        start(1200, false);
        backend.gateway().dispatch("READY", readyWith(lastId, readUpTo));
        ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded(); }));
        // The shell opens the first server by itself.
        if (store().place().channelId() != u"101")
            store().place().openGuild("10");
        ASSERT_TRUE(waitUntil([&] { return chat() && chat()->list() && store().messages().hasList("101"); }));
        ASSERT_EQ(backend.requestsTo("GET", "/api/v1/channels/101/messages").size(), 1);
        QCoreApplication::processEvents();
    }

    Workspace &store() const { return shell->workspace(); }
    ChatView *chat() const { return qobject_cast<ChatView *>(shell->body().content()); }
    MessageListView *list() const { return chat()->list(); }
    QStringList ids(const QString &channel = QStringLiteral("101")) const
    {
        QStringList all;
        for (const Message &message : store().messages().messagesIn(channel))
            all.append(message.id.text());
        return all;
    }
    QString toastShown() const
    {
        const SnackBars *bars = SnackBars::find(shell->window());
        return bars ? bars->shownText() : QString();
    }
    // The point over the part of the message's tile, scanning its row.
    std::optional<QPoint> pointOf(const QString &messageId, TileTarget::Kind kind) const
    {
        return pointOfPart(*list(), messageId, kind);
    }
};

TEST_F(ChatPane, PagesBackNearTheOldestEndAndShowsAnOverlappingMessageOnce)
{
    open(page(50, 99));
    EXPECT_TRUE(list()->isAtNewest());
    EXPECT_TRUE(list()->shownIds().contains("10099"));
    // Nothing is asked while the newest end is in view, far from the oldest one.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/channels/101/messages").size(), 1);

    // The older page, short of 50, repeats the oldest message held.
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(2, 50)));
    list()->scrollToOldest();
    ASSERT_TRUE(waitUntil([&] { return ids().size() == 98; }));
    const QList<FakeRequest> asked = backend.requestsTo("GET", "/api/v1/channels/101/messages");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].queryItems().queryItemValue("before"), "10050");
    const QStringList held = ids();
    EXPECT_EQ(QSet<QString>(held.begin(), held.end()).size(), 98);
    EXPECT_EQ(ids().first(), "10002");
    // The page arrived above what the user looked at: the first message in view stays in view.
    EXPECT_FALSE(list()->isLoadingOlder());
    EXPECT_TRUE(list()->shownIds().contains("10050")) << list()->shownIds().join(' ').toStdString();

    // The short page ended the history: no more is asked, however far the user scrolls.
    list()->scrollToOldest();
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/channels/101/messages").size(), 2);
    EXPECT_FALSE(store().messages().hasMore("101"));
}

TEST_F(ChatPane, JumpsSeveralPagesBackAndASecondJumpTakesTheHighlight)
{
    open(page(100, 149), "10149", "10149");
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(50, 99)));
    backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, page(0, 49)));
    chat()->jumpTo("10010");
    ASSERT_TRUE(waitUntil([&] { return list()->highlighted() == u"10010"; }));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/channels/101/messages").size(), 3);
    const std::optional<QRect> row = list()->rowRect("10010");
    ASSERT_TRUE(row);
    EXPECT_TRUE(list()->viewport()->rect().intersects(*row));

    // A loaded message below the view: the list turns and goes down to it.
    chat()->jumpTo("10140");
    ASSERT_TRUE(waitUntil([&] { return list()->highlighted() == u"10140"; }));
    EXPECT_TRUE(list()->viewport()->rect().intersects(*list()->rowRect("10140")));
    EXPECT_TRUE(toastShown().isEmpty());
}

TEST_F(ChatPane, TheArrowsMoveTheKeyboardsFocusAlongTheMessagesAndEnterOpensTheMenu)
{
    open(page(50, 99));
    QSignalSpy menus(list(), &MessageListView::menuAsked);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(list()->focusedId(), u"10099");
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(list()->focusedId(), u"10079");
    // The focused row is in view, active and under the toolbar.
    const std::optional<QRect> row = list()->rowRect("10079");
    ASSERT_TRUE(row);
    EXPECT_GE(row->top(), 0);
    EXPECT_EQ(list()->activeId(), u"10079");
    EXPECT_TRUE(list()->toolbar()->isVisible());
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->focusedId(), u"10080");
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus[0][0].value<Message>().id, u"10080");
}

TEST_F(ChatPane, TheCompactLayoutFollowsThePreference)
{
    open(page(50, 99));
    const int roomy = list()->rowRect("10099")->height();
    preferences.setDense(true);
    ASSERT_TRUE(waitUntil([&] { return list()->rowRect("10099") && list()->rowRect("10099")->height() < roomy; }));
    preferences.setDense(false);
    ASSERT_TRUE(waitUntil([&] { return list()->rowRect("10099")->height() == roomy; }));
}

TEST_F(ChatPane, TakesTheStoresPendingJumpOnce)
{
    open(page(50, 99));
    store().place().goToMessage("101", "10070");
    ASSERT_TRUE(waitUntil([&] { return list()->highlighted() == u"10070"; }));
    EXPECT_FALSE(store().place().jumpTarget().has_value());
    EXPECT_TRUE(list()->viewport()->rect().intersects(*list()->rowRect("10070")));
}

struct JumpEnd {
    const char *name;
    FakeReply olderPage;
    bool leaveChannel;
    const char *toast;   // empty: none
};

class JumpEnds : public ChatPane, public testing::WithParamInterface<JumpEnd> {};

TEST_P(JumpEnds, SayWhatHappenedOnlyWhenItConcernsTheUser)
{
    const JumpEnd &c = GetParam();
    open(page(50, 99));
    backend.once("GET", "/api/v1/channels/101/messages", c.olderPage);
    chat()->jumpTo("9999");
    if (c.leaveChannel)
        store().place().openHome("300");
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("GET", "/api/v1/channels/101/messages").size() == 2; }));
    // The jump ends with the page: it toasts, or takes the page in and has nothing left to ask.
    ASSERT_TRUE(waitUntil([&] { return !toastShown().isEmpty() || !store().messages().hasMore("101"); }));
    EXPECT_EQ(toastShown(), QString::fromUtf8(c.toast));
}

const JumpEnd kJumpEnds[] = {
    {"history_ends_without_it", FakeReply::json(200, page(10, 49)), false, "That message is no longer here"},
    {"the_page_fails", FakeReply::json(500, R"({"error":"internal"})"), false,
     "Something went wrong. Try again."},
    {"the_user_left_the_channel", FakeReply::json(200, page(10, 49)).delayed(std::chrono::milliseconds(30)), true, ""},
};

INSTANTIATE_TEST_SUITE_P(ChatPane, JumpEnds, testing::ValuesIn(kJumpEnds), CaseName());

TEST_F(ChatPane, TheNewBarLeadsToTheFirstUnreadAndGoesOnceItsLineIsLaidOut)
{
    // 44 unread of 50: the line stands far above the newest end.
    open(page(50, 99), "10099", "10055");
    ASSERT_TRUE(chat()->newBarText().startsWith(u"New messages since "));
    EXPECT_FALSE(list()->markerSeen());
    // The bar's jump brings the line into view and the bar goes for good.
    QWidget *bar = nullptr;
    for (QWidget *child : chat()->findChildren<QWidget *>()) {
        if (child->isVisible() && child->height() == 32 && child->width() > 300 && child->parentWidget() != chat())
            bar = child;
    }
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(waitUntil([&] { return list()->highlighted() == u"10056"; }));
    ASSERT_TRUE(waitUntil([&] { return chat()->newBarText().isEmpty(); }));
    EXPECT_TRUE(list()->markerSeen());
    list()->scrollToNewest();
    QCoreApplication::processEvents();
    EXPECT_TRUE(chat()->newBarText().isEmpty());
}

// A short first page is the whole history, all of it unread: its oldest message stands under
// the day line and the "New" line, and the bar goes once that line is laid out.
TEST_F(ChatPane, TheFirstMessageOfAnUnreadHistoryHasItsDayLineAndTheNewLine)
{
    open(page(95, 99), "10099", "10000");
    ASSERT_FALSE(store().messages().hasMore("101"));
    const std::optional<QRect> first = list()->rowRect("10095");
    const std::optional<QRect> next = list()->rowRect("10096");
    ASSERT_TRUE(first && next);
    EXPECT_EQ(first->height() - next->height(), 2 * chat_metrics::dayLineHeight);
    ASSERT_TRUE(waitUntil([&] { return list()->markerSeen(); }));
    EXPECT_TRUE(chat()->newBarText().isEmpty());
}

TEST_F(ChatPane, ACopyOnItsWayIsInertAndAFailedOneSendsAgainFromRetry)
{
    open(page(50, 99));
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(503, R"({"error":"unavailable"})"));
    QSignalSpy menus(list(), &MessageListView::menuAsked);
    detach(store().messages().send("101", "hello"), QStringLiteral("test: send"));
    ASSERT_TRUE(waitUntil([&] { return !store().messages().messagesIn("101").isEmpty()
                                       && store().messages().messagesIn("101").last().failed(); }));
    const Message failed = store().messages().messagesIn("101").last();
    QCoreApplication::processEvents();
    const std::optional<QPoint> retry = pointOf(failed.id.text(), TileTarget::Kind::Retry);
    ASSERT_TRUE(retry);
    // No menu and no toolbar for it.
    QTest::mouseMove(list()->viewport(), *retry);
    EXPECT_FALSE(list()->toolbar()->isVisible());
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, *retry);
    EXPECT_EQ(menus.count(), 0);

    // Retry: the server's copy takes the same row.
    const QByteArray copy = R"({"id":"10100","channel_id":"101","author_id":"1","author_name":"Me","nonce":")"
                            + failed.nonce.text().toLatin1()
                            + R"(","created_at":"2026-05-02T00:00:00Z","content":"hello"})";
    backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(200, copy));
    const qsizetype rows = ids().size();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, *retry);
    ASSERT_TRUE(waitUntil([&] { return ids().last() == u"10100"; }));
    EXPECT_EQ(ids().size(), rows);
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/channels/101/messages").size(), 2);
    // Delivered, it has a menu.
    QCoreApplication::processEvents();
    const std::optional<QRect> row = list()->rowRect("10100");
    ASSERT_TRUE(row);
    QTest::mouseMove(list()->viewport(), row->center());
    EXPECT_TRUE(list()->toolbar()->isVisible());
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, row->center());
    EXPECT_EQ(menus.count(), 1);
}

// A message menu that stays open until its closer is clicked.
class HeldMenus : public MessageMenus
{
public:
    explicit HeldMenus(QPushButton &closer) : m_closer(closer) {}

    QCoro::Task<> show(const Message &, QPoint, QList<MessageAction> pointer) override
    {
        pointerEntries = int(pointer.size());
        co_await qCoro(&m_closer, &QPushButton::clicked);
    }
    QCoro::Task<> sheet(const Message &) override { co_return; }

    int pointerEntries = -1;

private:
    QPushButton &m_closer;
};

TEST_F(ChatPane, AnOpenMenuKeepsItsMessageActiveAfterThePointerLeft)
{
    open(page(50, 99));
    // The menu stays open until the closer is clicked.
    QPushButton closer;
    HeldMenus held(closer);
    chat()->setMenus(&held);
    const std::optional<QRect> row = list()->rowRect("10099");
    ASSERT_TRUE(row);
    QTest::mouseMove(list()->viewport(), row->center());
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, row->center());
    QTest::mouseMove(list()->viewport(), QPoint(5, 5));
    EXPECT_EQ(list()->activeId(), u"10099");
    EXPECT_TRUE(list()->toolbar()->isVisible());
    EXPECT_EQ(held.pointerEntries, 0);   // no link under the pointer, nothing selected
    closer.click();
    ASSERT_TRUE(waitUntil([&] { return list()->activeId() != u"10099"; }));
    // Over a link the menu learns its address, and the pane's lead entries offer it.
    EXPECT_EQ(chat()->pointerActions(Message{}, QStringLiteral("https://example.com/a")).size(), 2);
    EXPECT_TRUE(chat()->pointerActions(Message{}, std::nullopt).isEmpty());
}

TEST_F(ChatPane, AClickRevealsOneSpoilerWhichStaysRevealedWhenTheRowIsMadeAgain)
{
    QByteArray newest = page(50, 99);
    newest.replace(R"("content":"message 10099")", R"("content":"||first|| and ||second||")");
    open(newest);
    auto hidden = [](int number) {
        return [number](const TileTarget &target) {
            return target.kind == TileTarget::Kind::Text && target.text
                   && target.text->kind == MarkdownTarget::Kind::Spoiler && target.text->spoiler == number;
        };
    };
    const std::optional<QPoint> first = pointWhere(*list(), "10099", hidden(0));
    ASSERT_TRUE(first);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, *first);
    EXPECT_FALSE(pointWhere(*list(), "10099", hidden(0)));
    EXPECT_TRUE(pointWhere(*list(), "10099", hidden(1)));
    // Every tile is made anew.
    list()->setLook(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pointWhere(*list(), "10099", hidden(0)));
    EXPECT_TRUE(pointWhere(*list(), "10099", hidden(1)));
}

TEST_F(ChatPane, MessageTextResolvesThroughThePaneAndHandsInvitesOn)
{
    open(page(50, 99));
    const MentionScope *scope = MentionScope::maybeOf(list());
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->meId, u"1");
    EXPECT_EQ(scope->channelName("101"), u"general");
    EXPECT_EQ(scope->channelName("999"), std::nullopt);
    // The shell follows invite links.
    EXPECT_TRUE(scope->onLink);
    // Where following invites is offered, the pane hands the code of one of our links on.
    OfferedActions offered;
    ChatView own(store(), ChatView::Inputs{.channels = &offered});
    ASSERT_TRUE(own.list());
    const MentionScope *followed = MentionScope::maybeOf(own.list());
    ASSERT_TRUE(followed && followed->onLink);
    EXPECT_TRUE(followed->onLink(backend.baseUrl().toString() + QStringLiteral("/invite/abcd1234")));
    EXPECT_FALSE(followed->onLink(QStringLiteral("https://example.com/invite/abcd1234")));
    EXPECT_EQ(offered.calls, QStringList{"follow abcd1234"});
}

TEST_F(ChatPane, AnInviteLinkInTheTextShowsACardThatFollowsIt)
{
    const QByteArray base = backend.baseUrl().toString().toUtf8();
    backend.on("GET", "/api/v1/invites/chatLive01",
               FakeReply::json(200, R"({"guild_id":"10","guild_name":"Server 10","member_count":3,)"
                                    R"("channel_id":"555","channel_name":"Gone"})"));
    backend.on("GET", "/api/v1/invites/chatDead01", FakeReply::json(404, R"({"error":"unknown_invite"})"));
    open(page(50, 99)
             .replace(R"("content":"message 10099"})", R"("content":"come )" + base + R"(/invite/chatLive01"})")
             .replace(R"("content":"message 10098"})", R"("content":")" + base + R"(/invite/chatDead01"})"));

    std::optional<QPoint> button;
    ASSERT_TRUE(waitUntil([&] { return (button = pointOf("10099", TileTarget::Kind::InviteLink)).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("GET", "/api/v1/invites/chatDead01").isEmpty(); }));
    EXPECT_FALSE(pointOf("10098", TileTarget::Kind::InviteLink));   // a dead invite offers nothing
    EXPECT_FALSE(pointOf("10097", TileTarget::Kind::InviteLink));   // nor a message without one
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/invites/chatLive01").size(), 1);

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, *button);
    // A member already: the server opens, and the channel the invite names is not one we see.
    EXPECT_TRUE(waitUntil([&] { return toastShown() == u"The channel is closed"; }));
}

TEST_F(ChatPane, AnInviteBeingFollowedTakesNoSecondPress)
{
    const QByteArray base = backend.baseUrl().toString().toUtf8();
    backend.on("GET", "/api/v1/invites/chatJoin01",
               FakeReply::json(200, R"({"guild_id":"77","guild_name":"Strangers","member_count":3})"));
    backend.on("POST", "/api/v1/invites/chatJoin01",
               FakeReply::json(404, R"({"error":"unknown_invite"})").delayed(std::chrono::milliseconds(300)));
    open(page(50, 99).replace(R"("content":"message 10099"})", R"("content":")" + base + R"(/invite/chatJoin01"})"));
    std::optional<QPoint> button;
    ASSERT_TRUE(waitUntil([&] { return (button = pointOf("10099", TileTarget::Kind::InviteLink)).has_value(); }));

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, *button);
    // While the join runs the button waits: a second press joins nothing more.
    ASSERT_TRUE(waitUntil([&] { return !pointOf("10099", TileTarget::Kind::InviteLink); }));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, *button);
    ASSERT_TRUE(waitUntil([&] { return pointOf("10099", TileTarget::Kind::InviteLink).has_value(); }));
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/invites/chatJoin01").size(), 1);
}

TEST_F(ChatPane, TheRequestBarAnswersOnceAtATimeAndTheDialogListsPins)
{
    open(page(50, 99));
    backend.on("GET", "/api/v1/channels/300/messages",
               FakeReply::json(200, R"([{"id":"900","channel_id":"300","author_id":"2","author_name":"Two",)"
                                    R"("created_at":"2026-05-01T10:00:00Z","content":"hi"}])"));
    store().place().openHome("300");
    ASSERT_TRUE(waitUntil([&] { return chat() && chat()->requestBar(); }));
    RequestBar *bar = chat()->requestBar();
    EXPECT_EQ(bar->text(), u"Two is not your friend and wants to talk.");
    backend.once("POST", "/api/v1/private-channels/300/request", FakeReply::raw(204).delayed(std::chrono::milliseconds(100)));
    bar->acceptButton()->click();
    EXPECT_FALSE(bar->acceptButton()->isEnabled());
    EXPECT_FALSE(bar->declineButton()->isEnabled());
    bar->declineButton()->click();
    ASSERT_TRUE(waitUntil([&] { return bar->acceptButton()->isEnabled(); }));
    const QList<FakeRequest> answers = backend.requestsTo("POST", "/api/v1/private-channels/300/request");
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].body, R"({"accept":true})");

    // The pins of a conversation may be unpinned.
    backend.on("GET", "/api/v1/channels/300/pins",
               FakeReply::json(200, R"([{"id":"900","channel_id":"300","author_id":"2","author_name":"Two",)"
                                    R"("created_at":"2026-05-01T10:00:00Z","content":"","pinned":true,)"
                                    R"("attachments":[{"id":"a","filename":"plan.pdf","content_type":"application/pdf",)"
                                    R"("url":"https://cdn.example.com/plan.pdf","size":10}]}])"));
    PinsDialog pins(store(), *store().place().channel(), true, {});
    ASSERT_TRUE(waitUntil([&] { return pins.state() == u"list"; }));
    auto labelled = [](QWidget &root, const QString &tip) {
        for (QToolButton *button : root.findChildren<QToolButton *>()) {
            if (button->toolTip() == tip)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(labelled(pins, "Jump"));
    EXPECT_TRUE(labelled(pins, "Unpin"));
    // Without the right, only the jump.
    PinsDialog readOnly(store(), *store().place().channel(), false, {});
    ASSERT_TRUE(waitUntil([&] { return readOnly.state() == u"list"; }));
    EXPECT_FALSE(labelled(readOnly, "Unpin"));
    // No pins: the empty state; a failure: the sentence and Retry.
    backend.once("GET", "/api/v1/channels/300/pins", FakeReply::json(200, "[]"));
    readOnly.reload();
    ASSERT_TRUE(waitUntil([&] { return readOnly.state() == u"empty"; }));
    backend.once("GET", "/api/v1/channels/300/pins", FakeReply::json(500, R"({"error":"internal"})"));
    readOnly.reload();
    ASSERT_TRUE(waitUntil([&] { return readOnly.state() == u"failed"; }));
}

// The shell offers none of the screens still to come: the game-time picker leaves no entry or
// button behind. The report dialog, the profile card and the expression picker have come: its
// reaction entry and emoji button are there.
TEST_F(ChatPane, EntriesOfScreensStillToComeAreAbsent)
{
    open(pageWithReaction());
    const Message message = store().messages().messagesIn("101").last();
    auto *actions = chat()->findChild<MessageActions *>();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(labelsOf(actions->actions(message)).contains("Report"));
    EXPECT_TRUE(labelsOf(actions->actions(message)).contains("Reactions"));
    EXPECT_TRUE(actions->quick(message).onMore);
    EXPECT_TRUE(labelsOf(chat()->personActions("2", "P2")).contains("Profile"));
    EXPECT_TRUE(labelsOf(chat()->personActions("2", "P2")).contains("Copy name"));

    const std::optional<QRect> row = list()->rowRect("10099");
    ASSERT_TRUE(row);
    QTest::mouseMove(list()->viewport(), row->center());
    ASSERT_TRUE(list()->toolbar()->isVisible());
    EXPECT_TRUE(list()->toolbar()->isShown("react"));
    EXPECT_TRUE(list()->toolbar()->isShown("more"));
    // With the profile card an author's name is a link: the pointer turns into a hand over it.
    const std::optional<QPoint> author = pointOf("10099", TileTarget::Kind::Author);
    ASSERT_TRUE(author);
    QTest::mouseMove(list()->viewport(), *author);
    EXPECT_EQ(list()->viewport()->cursor().shape(), Qt::PointingHandCursor);

    Composer &composer = *qobject_cast<Composer *>(chat()->composer());
    ASSERT_TRUE(composerButton(composer, "Emoji and stickers"));
    EXPECT_FALSE(composerButton(composer, "Emoji and stickers")->isHidden());
    ASSERT_TRUE(composerEntry(composer, "Set a game time"));
    EXPECT_TRUE(composerEntry(composer, "Set a game time")->isVisible());
    EXPECT_TRUE(composerEntry(composer, "Attach a file")->isVisible());
}

// The emoji button opens the expression picker, whose emoji goes in at the caret; a message's
// reaction entry opens it too and reacts with the emoji picked.
TEST_F(ChatPane, TheEmojiButtonAndTheReactionEntryOpenThePicker)
{
    open(pageWithReaction());
    Composer &composer = *qobject_cast<Composer *>(chat()->composer());
    const auto pickFace = [this](int index) {
        PickerLayer *layer = nullptr;
        for (PickerLayer *shown : chat()->window()->findChildren<PickerLayer *>())
            if (!shown->isHidden())
                layer = shown;
        ASSERT_TRUE(layer);
        auto *grid = layer->picker()->findChild<EmojiGrid *>();
        ASSERT_TRUE(grid);
        ASSERT_TRUE(waitUntil([&] { return grid->isVisible() && grid->width() > 0; }));
        // After a pick the recent emoji come first.
        const int faces = grid->sections().first().title == u"Recent"_qs ? 1 : 0;
        ASSERT_EQ(grid->sections()[faces].title, "Faces");
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->cellRect(faces, index)->center());
        EXPECT_TRUE(layer->isHidden());
    };
    composerButton(composer, "Emoji and stickers")->click();
    pickFace(1);
    EXPECT_EQ(composer.field()->toPlainText(), u"😄"_qs);

    const Message message = store().messages().messagesIn("101").last();
    backend.on("PUT", "/api/v1/channels/101/messages/" + message.id.text().toUtf8() + "/reactions/%F0%9F%98%80/@me",
               FakeReply::raw(204));
    chat()->findChild<MessageActions *>()->quick(message).onMore();
    pickFace(0);
    EXPECT_TRUE(waitUntil([&] {
        for (const FakeRequest &request : backend.requests())
            if (request.method == "PUT" && request.path.contains("/reactions/"))
                return true;
        return false;
    }));
}

// Where those screens are offered, each entry is there and opens its screen.
TEST_F(ChatPane, OfferedEntriesOpenTheirScreens)
{
    open(pageWithReaction());
    const Message message = store().messages().messagesIn("101").last();
    OfferedActions offered;
    Composer &composer = *qobject_cast<Composer *>(chat()->composer());
    auto *actions = new MessageActions(store(), composer, chat(), &offered, &offered);
    ASSERT_TRUE(choose(actions->actions(message), "Report"));
    const QuickReactions quick = actions->quick(message);
    ASSERT_TRUE(quick.onMore);
    quick.onMore();
    ChatView own(store(), ChatView::Inputs{.people = &offered});
    ASSERT_TRUE(choose(own.personActions("2", "P2"), "Profile"));
    composer.setExpressions(&offered);
    IconAction *emoji = composerButton(composer, "Emoji and stickers");
    ASSERT_TRUE(emoji && !emoji->isHidden());
    emoji->click();
    QAction *time = composerEntry(composer, "Set a game time");
    ASSERT_TRUE(time && time->isVisible());
    time->trigger();
    ASSERT_TRUE(waitUntil([&] { return offered.calls.size() == 5; }));
    EXPECT_EQ(offered.calls, (QStringList{"report message channel_id=101 message_id=10099 Report the message",
                                          "pick reaction 10099", "profile 2", "picker", "game time"}));
}

// A card opened from an author's name stands beside that name, not beside the whole list.
TEST_F(ChatPane, TheAuthorsCardStandsBesideTheName)
{
    open(pageWithReaction());
    const std::optional<QPoint> author = pointOf("10099", TileTarget::Kind::Author);
    ASSERT_TRUE(author);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, *author);
    QWidget *window = chat()->window();
    const ProfileCardLayer *layer = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        layer = window->findChild<ProfileCardLayer *>();
        return layer && layer->isVisible();
    }));
    const QPoint clicked = window->mapFromGlobal(list()->viewport()->mapToGlobal(*author));
    const QRect card = layer->cardRect();
    // Right of the name, with the room the window has there: not beside the whole list.
    EXPECT_GT(card.left(), clicked.x());
    EXPECT_LT(card.left(), clicked.x() + 200);
}

TEST_F(ChatPane, AReactionChipShowsWhoReactedOnceThePointerHasRestedOnIt)
{
    open(pageWithReaction());
    const std::optional<QPoint> chip = pointOf("10099", TileTarget::Kind::Reaction);
    ASSERT_TRUE(chip);
    QTest::mouseMove(list()->viewport(), *chip);
    ASSERT_TRUE(list()->reactionTip());
    EXPECT_EQ(list()->reactionTip()->card(), nullptr);   // not before its delay
    ASSERT_TRUE(waitUntil([&] { return list()->reactionTip() && list()->reactionTip()->card(); }));
    EXPECT_TRUE(list()->reactionTip()->card()->isVisible());
    // Moving on along the same chip keeps the tip; leaving the chip ends it.
    QTest::mouseMove(list()->viewport(), *chip + QPoint(1, 0));
    EXPECT_TRUE(list()->reactionTip() && list()->reactionTip()->card());
    QTest::mouseMove(list()->viewport(), QPoint(5, 5));
    EXPECT_EQ(list()->reactionTip(), nullptr);
}

TEST_F(ChatPane, TheComposerSpellsOutTheTimesWrittenInTheDraft)
{
    open(page(50, 99));
    Composer &composer = *qobject_cast<Composer *>(chat()->composer());
    auto *times = composer.findChild<TimesPreview *>();
    ASSERT_TRUE(times);
    EXPECT_TRUE(times->isHidden());
    composer.insertText(QStringLiteral("at <t:1777640400:t>"));
    ASSERT_TRUE(waitUntil([&] { return !times->isHidden(); }));
    EXPECT_EQ(times->shownText(), TimesPreview::timesOf(QStringLiteral("<t:1777640400:t>"), L10n::of()));
}

// Below 600 the pins fill the window, and their rows wrap to it rather than run past its edge.
// A server with no channel asks for one, in the language of the moment.
TEST_F(ChatPane, ThePickAChannelStateFollowsTheLanguage)
{
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    start(1200, false);
    backend.gateway().dispatch(
        "READY", R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
                 R"("guilds":[{"guild":{"id":"10","name":"Server 10","owner_id":"9"},"member_count":1,)"
                 R"("permissions":[],"channels":[]}],"private_channels":[],"relationships":[]})");
    ASSERT_TRUE(waitUntil([&] { return store().loaded(); }));
    store().place().openGuild("10");
    const auto asked = [&] {
        const EmptyState *state = chat() ? chat()->findChild<EmptyState *>() : nullptr;
        return state && state->isVisible() ? state->title().toStdString() : std::string();
    };
    ASSERT_TRUE(waitUntil([&] { return asked() == "Pick a channel"; })) << asked();
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(asked(), "Выберите канал");
    ActiveLanguage::instance().setStoredLocale(QString());
}

TEST_F(ChatPane, ThePinsFitANarrowWindow)
{
    open(page(50, 99));
    const QByteArray pin = R"({"id":"900","channel_id":"101","author_id":"2","author_name":"Two",)"
                           R"("created_at":"2026-05-01T10:00:00Z","pinned":true,"content":")"
                           + QByteArray("A long pinned line about the raid tonight ").repeated(6) + R"("})";
    backend.on("GET", "/api/v1/channels/101/pins", FakeReply::json(200, "[" + pin + "]"));
    QWidget window;
    window.resize(560, 640);
    window.show();
    auto *pins = new PinsDialog(store(), *store().place().channel(), true, {}, &window);
    ModalLayer *layer = ModalLayer::open(pins);
    ASSERT_TRUE(waitUntil([&] { return pins->state() == u"list"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->panelRect(), window.rect());
    EXPECT_LE(pins->width(), 560);
    EXPECT_EQ(layer->findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
}

}  // namespace

} // namespace tarvolin
