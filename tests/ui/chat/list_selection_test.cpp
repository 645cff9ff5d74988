// Selecting message text in the chat pane with the pointer and a finger's long presses, over a
// real store on the fake backend: what a drag selects across tiles and what Copy puts on the
// clipboard, which entries lead the message menu, and what a long press opens.
#include "ui/shell/shell_fixture.h"

#include "design_system/palette.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/actions/message_menus.h"
#include "ui/chat/chat_view.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/message_list_view.h"
#include "ui/common/snack_bars.h"
#include "ui/composer/composer.h"
#include "ui/shell/shell_body.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include "api/detach.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <memory>

namespace tarvolin {

namespace {

// Message menus that note each sheet opened and close at once.
class SheetsNoted : public MessageMenus
{
public:
    // The list is held by reference, so it has to be declared before this object and outlive it. A
    // test reads its own list after the press instead of asking this class.
    explicit SheetsNoted(QStringList &opened) : m_opened(opened) {}

    // The bare co_return makes this a coroutine that is finished as soon as it runs, so whoever
    // awaits the menu goes on and nothing stays open over the list.
    QCoro::Task<> show(const Message &, QPoint, QList<MessageAction>) override { co_return; }
    QCoro::Task<> sheet(const Message &shown) override
    {
        // LongPresses compares against this exact form, "sheet" and the id with one space between,
        // as in "sheet 5003".
        m_opened.append("sheet " + shown.id.text());
        co_return;
    }

private:
    QStringList &m_opened;
};

// Joined by hand and nothing is escaped, so content must already be valid inside a JSON string,
// and extra has to begin with its own comma. Author "3" is named "P3".
QByteArray message(const QByteArray &id, const QByteArray &author, const QByteArray &content,
                   const QByteArray &extra = {})
{
    // The last digit of the id becomes the minute: 5002 is dated 10:02. Ids ten apart share a
    // minute, so 4011 and 4021 have the same time and the dates of a long history do not rise with
    // its ids.
    return R"({"id":")" + id + R"(","channel_id":"101","author_id":")" + author
           + R"(","author_name":"P)" + author + R"(","created_at":"2026-05-01T10:0)" + id.right(1)
           + R"(:00Z","content":")" + content + '"' + extra + '}';
}

// Oldest first: two plain lines, one with a mention, a link and code, one with a reaction, one
// that forwards another.
const QByteArray kHistory =
    '[' + message("5001", "3", "hello world") + ','
    + message("5002", "3", "see <@2> at https://example.com/x with `code` ok") + ','
    + message("5003", "3", "vote here", R"(,"reactions":[{"emoji":"👍","count":2,"me":false}])")
    + ','
    + message("5004", "3", "look",
              R"(,"forward":{"author_name":"Ann","content":"the **plan** is set",)"
              R"("created_at":"2026-05-01T09:00:00Z"})")
    + ']';

// The READY payload: channel 101 with its last message already read, and the direct channel 300.
// User 2 gets the name "Two" here, which is what the expected "@Two" of the copied texts rests on.
// canWrite goes in as a bare JSON literal, without quotes.
QByteArray readyWith(bool canWrite)
{
    const QByteArray me = shellMember("1", "Me");
    return R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
           R"("guilds":[{"guild":{"id":"10","name":"Server 10","owner_id":"9"},"member_count":3,"permissions":[],)"
           R"("channels":[{"id":"101","name":"general","kind":"text","position":0,"last_message_id":"5003",)"
           R"("last_read_id":"5003","mention_count":0,"can_write":)"
           + QByteArray(canWrite ? "true" : "false")
           + R"(}]}],"private_channels":[{"id":"300","kind":"direct","last_message_id":"900","members":[)"
           + me + "," + shellMember("2", "Two") + R"(]}],"relationships":[]})";
}

// One end of a drag: at the start of `needle` in a message's shown text, or after it.
struct At
{
    const char *messageId;
    // The first occurrence counts, and spaces matter: in "hello world" the needle " world" starts
    // at 5, before the space, and "world" at 6.
    const char *needle;
    bool after = false;
    int part = 0;   // 1: the forwarded text
};

// The accessors below reach through the shell and the chat pane without checks of their own, so a
// test calls open() before it uses them.
class Selecting : public ShellFixture
{
protected:
    // Brings the shell to channel 101 with its messages on screen. A history passed in has to
    // contain 5003, because the last wait looks for that id. It returns void so that the ASSERT
    // macros can be used in it.
    void open(bool canWrite = true, const QByteArray &history = kHistory)
    {
        // Set before the shell starts, so the reply is ready by the time the opened channel asks
        // for its history.
        backend.once("GET", "/api/v1/channels/101/messages", FakeReply::json(200, history));
        start(1200, false);
        backend.gateway().dispatch("READY", readyWith(canWrite));
        ASSERT_TRUE(waitUntil([&] { return shell->workspace().loaded(); }));
        // The shell may already stand on 101 after READY; opening the guild is needed only when it
        // does not, and 101 is the one channel the guild has.
        if (store().place().channelId() != u"101")
            store().place().openGuild("10");
        // The order of the conditions matters: chat() is null until the body shows a chat pane,
        // and list() is reached through it.
        ASSERT_TRUE(waitUntil(
            [&] { return chat() && chat()->list() && store().messages().hasList("101"); }));
        // Messages in the store are not yet tiles. Points and rectangles can be asked for once the
        // view reports the row as shown.
        ASSERT_TRUE(waitUntil([&] { return list()->shownIds().contains("5003"); }));
    }

    Workspace &store() const { return shell->workspace(); }
    // Null whenever the body shows something other than a chat pane, which is why the waits test
    // it before they use it.
    ChatView *chat() const { return qobject_cast<ChatView *>(shell->body().content()); }
    MessageListView *list() const { return chat()->list(); }
    // Returns a copy, so the result stays valid when the list changes. The row found goes straight
    // into the index, so the id must be one that channel 101 holds.
    Message messageOf(const QString &id) const
    {
        return store().messages().messagesIn("101")[store().messages().rowOf("101", id)];
    }

    // The viewport point of an end, found in the text as the tile shows it.
    QPoint pointOf(const At &at) const
    {
        const Message &held = messageOf(at.messageId);
        // The text is laid out a second time because offsets count in the shown text, not the
        // source: "<@2>" is drawn as a name and the marks around code are gone. Part 1 reads the
        // forwarded content, so that message must carry a forward. Only paragraph 0 is searched,
        // and the spot asked for below names the same paragraph.
        const MarkdownLayout shown(
            MarkdownInputs{at.part ? held.extras().forward->content : held.content,
                           {},
                           MentionScope::maybeOf(list()),
                           TarvolinPalette::dark(),
                           {},
                           &L10n::of(),
                           1.0});
        const QString text = shown.paragraph(0).text;
        const QString needle = QString::fromUtf8(at.needle);
        const qsizetype start = text.indexOf(needle);
        EXPECT_GE(start, 0) << at.needle;
        // For "wor" in "hello world" the start is 6, and the end after it 6 + 3 = 9.
        const int offset = int(start + (at.after ? needle.size() : 0));
        const std::optional<QPoint> point =
            list()->textPointOf(at.messageId, TileSpot{at.part, {0, offset}});
        // A function that returns a value cannot use ASSERT, so a miss is reported here and the
        // drag goes on from the origin.
        EXPECT_TRUE(point) << at.messageId;
        return point.value_or(QPoint());
    }

    // Both ends are worked out before the press, so they hold as long as the list does not scroll
    // during the drag. The stop half way gives the view a move in between, as a real pointer
    // would, and the release lands where the last move did.
    void drag(const At &from, const At &to)
    {
        const QPoint a = pointOf(from);
        const QPoint b = pointOf(to);
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, a);
        QTest::mouseMove(list()->viewport(), (a + b) / 2);
        QTest::mouseMove(list()->viewport(), b);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, b);
    }

    // Asked over message 5001 whatever is selected, so the labels vary with the selection, the
    // link and the right to write, not with the message.
    QStringList leadLabels(const std::optional<QString> &link = std::nullopt)
    {
        QStringList labels;
        for (const MessageAction &entry : chat()->pointerActions(messageOf("5001"), link))
            labels.append(entry.label);
        return labels;
    }

    // A point over the message's first reaction chip.
    std::optional<QPoint> chipOf(const QString &messageId) const
    {
        // Without a row the loop never starts and the result is empty. The sweep steps 4 pixels
        // across and 2 down, so a chip has to be larger than that to be found.
        const std::optional<QRect> row = list()->rowRect(messageId);
        for (int y = row ? row->top() : 0; row && y < row->bottom(); y += 2) {
            for (int x = 0; x < row->width(); x += 4) {
                const auto under = list()->targetAt({x, y});
                if (under && under->second.kind == TileTarget::Kind::Reaction)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    QString toastShown() const
    {
        const SnackBars *bars = SnackBars::find(shell->window());
        // No snack bar host reads the same as no toast: an empty string.
        return bars ? bars->shownText() : QString();
    }
};

struct Dragged
{
    const char *name;
    At from;
    At to;
    const char *copied;   // what Copy puts on the clipboard
};

class Drags : public Selecting, public testing::WithParamInterface<Dragged>
{};

TEST_P(Drags, SelectTheShownTextAndCopyItTrimmed)
{
    const Dragged &c = GetParam();
    open();
    // Text left by an earlier case could equal the expected one, so the clipboard starts out
    // empty.
    QGuiApplication::clipboard()->clear();
    drag(c.from, c.to);
    ASSERT_TRUE(chat()->selection());
    // The menu is asked for over the message where the drag began, even when the selection ends in
    // another tile.
    const QList<MessageAction> entries =
        chat()->pointerActions(messageOf(c.from.messageId), std::nullopt);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries[0].label, u"Copy");
    EXPECT_EQ(entries[0].keys, u"Ctrl C");
    // The action is expected to finish before it returns: the clipboard and the toast are checked
    // right after it, without a wait.
    entries[0].action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.copied));
    EXPECT_EQ(toastShown(), u"Copied");
}

// Texts of different tiles, and a message and its forwarded text, are joined by a line break.
// Dragging from 6 in 5001 to 3 in 5002 gives "world", a break and "see", and the same ends swapped
// give the same text. In the last case the selection is " world", from 5 to 11, and Copy drops the
// space.
const Dragged kDrags[] = {
    {"within_one_word", {"5001", "wor"}, {"5001", "wor", true}, "wor"},
    {"across_two_tiles", {"5001", "world"}, {"5002", "see", true}, "world\nsee"},
    {"dragged_upwards", {"5002", "see", true}, {"5001", "world"}, "world\nsee"},
    {"over_a_mention_a_link_and_code",
     {"5002", "see"},
     {"5002", "ok", true},
     "see @Two at https://example.com/x with code ok"},
    {"across_three_tiles",
     {"5001", "hello"},
     {"5003", "vote", true},
     "hello world\nsee @Two at https://example.com/x with code ok\nvote"},
    {"into_a_forwarded_text", {"5004", "look"}, {"5004", "plan", true, 1}, "look\nthe plan"},
    {"trimmed_of_its_spaces", {"5001", " world"}, {"5001", "world", true}, "world"},
};

INSTANTIATE_TEST_SUITE_P(Selecting, Drags, testing::ValuesIn(kDrags), CaseName());

struct Lead
{
    const char *name;
    bool canWrite;
    bool select;                   // "world" of the first message
    std::optional<QString> link;   // under the pointer
    // The complete list in its order, so an extra entry fails the case as well.
    QStringList labels;
};

class Leads : public Selecting, public testing::WithParamInterface<Lead>
{};

TEST_P(Leads, FollowTheLinkTheSelectionAndTheRightToWrite)
{
    const Lead &c = GetParam();
    open(c.canWrite);
    if (c.select)
        drag({"5001", "world"}, {"5001", "world", true});
    EXPECT_EQ(leadLabels(c.link), c.labels);
}

// A link under the pointer wins: its two entries replace those of the selection rather than join
// them. Without the right to write the selection still offers Copy, but no quote.
const Lead kLeads[] = {
    {"nothing_selected", true, false, std::nullopt, {}},
    {"a_selection", true, true, std::nullopt, {"Copy", "Reply with a quote"}},
    {"a_selection_where_one_cannot_write", false, true, std::nullopt, {"Copy"}},
    {"a_link_under_a_selection",
     true,
     true,
     QStringLiteral("https://example.com/x"),
     {"Open the link", "Copy link"}},
};

INSTANTIATE_TEST_SUITE_P(Selecting, Leads, testing::ValuesIn(kLeads), CaseName());

TEST_F(Selecting, RepliesWithTheQuoteCopiesOnCtrlCAndClearsOnAClickOrAnotherChannel)
{
    open();
    drag({"5002", "see"}, {"5002", "at", true});
    EXPECT_EQ(chat()->selection(), u"see @Two at");
    const QList<MessageAction> entries = chat()->pointerActions(messageOf("5002"), std::nullopt);
    ASSERT_EQ(entries.size(), 2);
    // The second entry is the reply. It puts the selection after "> " and ends with a line break,
    // so typing goes on below the quote, and it makes the message the menu was opened on the one
    // replied to.
    entries[1].action();
    auto *composer = qobject_cast<Composer *>(chat()->composer());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->model().value().text, u"> see @Two at\n");
    ASSERT_TRUE(composer->model().replyTo());
    EXPECT_EQ(composer->model().replyTo()->id, u"5002");

    // Emptied and refocused, so that the text checked next can only come from the key press
    // reaching the list.
    QGuiApplication::clipboard()->clear();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"see @Two at");

    // A click anywhere in the list lets go of it.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, pointOf({"5001", "hello"}));
    EXPECT_EQ(chat()->selection(), std::nullopt);
    EXPECT_TRUE(leadLabels().isEmpty());
    // A space alone offers nothing; the drag goes further first, a space being short.
    const QPoint space = pointOf({"5001", " world"});
    // The space runs from 5 to 6, so the pointer leaves for the next tile to get a drag going and
    // then comes back to just after it.
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, space);
    QTest::mouseMove(list()->viewport(), pointOf({"5002", "see"}));
    QTest::mouseMove(list()->viewport(), pointOf({"5001", "world"}));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, pointOf({"5001", "world"}));
    // The selection itself is not trimmed, yet the menu offers nothing for it, since trimming
    // would leave no text to copy.
    EXPECT_EQ(chat()->selection(), u" ");
    EXPECT_TRUE(leadLabels().isEmpty());

    // Something has to be selected again, or the change of channel would have nothing to let go
    // of.
    drag({"5001", "hello"}, {"5001", "world", true});
    store().place().openHome("300");
    ASSERT_TRUE(waitUntil([&] { return chat() && chat()->channelId() == u"300"; }));
    EXPECT_EQ(chat()->selection(), std::nullopt);
}

TEST_F(Selecting, ADragPastTheTopScrollsToOlderMessagesAndSelectsThem)
{
    QByteArray older;
    for (int i = 1; i <= 30; ++i)
        older +=
            message("40" + QByteArray::number(10 + i), "2", "line " + QByteArray::number(i)) + ',';
    open(true, '[' + older + kHistory.mid(1));
    // If the oldest row were already visible, the drag would have nothing to scroll to and the
    // test would prove little.
    ASSERT_FALSE(list()->shownIds().contains("4011"));
    const QPoint from = pointOf({"5003", "vote", true});
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list()->viewport(), from - QPoint(0, 40));
    QTest::mouseMove(list()->viewport(), QPoint(from.x(), -30));
    ASSERT_TRUE(waitUntil(
        [&] { return chat()->selection() && chat()->selection()->contains(u"line 15\n"); }));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, QPoint(from.x(), -30));
    // The run across the seam shows that no tile was skipped while scrolling, and the ending that
    // the first end stayed after "vote" although the rows moved.
    EXPECT_TRUE(chat()->selection()->contains(u"line 29\nline 30\nhello world\n"));
    EXPECT_TRUE(chat()->selection()->endsWith(u"\nvote"));
}

enum class Press { Body, Reaction };
enum class State { Delivered, Pending, Failed };

struct LongPress
{
    const char *name;
    Press where;
    State state;
    bool moved;
    const char *opens;   // "sheet", "reactions 👍" or "" for nothing
};

class LongPresses : public Selecting, public testing::WithParamInterface<LongPress>
{
protected:
    // The hold time belongs to the whole application, so it is shortened for these tests and given
    // back to the platform's own value with -1.
    LongPresses() { QGuiApplication::styleHints()->setMousePressAndHoldInterval(100); }
    ~LongPresses() override { QGuiApplication::styleHints()->setMousePressAndHoldInterval(-1); }
};

TEST_P(LongPresses, OpenTheSheetOrTheReactionsOfADeliveredMessageOnly)
{
    const LongPress &c = GetParam();
    open();
    QString target = QStringLiteral("5003");
    if (c.state != State::Delivered) {
        // Both replies leave a local copy that was not delivered: the 503 makes it fail, and the
        // silent one keeps it on its way.
        backend.once("POST", "/api/v1/channels/101/messages",
                     c.state == State::Failed ? FakeReply::json(503, R"({"error":"unavailable"})")
                                              : FakeReply::silent());
        const qsizetype held = store().messages().messagesIn("101").size();
        // Not awaited, because with a silent backend the send has no answer to finish on.
        detach(store().messages().send("101", "on its way"), QStringLiteral("test: send"));
        ASSERT_TRUE(waitUntil([&] {
            const MessageList &all = store().messages().messagesIn("101");
            // The copy joins the list before the answer arrives, so a failed case also waits for
            // its mark; a pending one needs just the extra row.
            return all.size() == held + 1 && (c.state == State::Pending || all.last().failed());
        }));
        target = store().messages().messagesIn("101").last().id().text();
        // The rectangle is dereferenced below, so the new tile has to be laid out first.
        ASSERT_TRUE(waitUntil([&] { return list()->rowRect(target).has_value(); }));
    }
    QStringList opened;
    SheetsNoted sheets(opened);
    chat()->setMenus(&sheets);
    QObject::connect(list(), &MessageListView::reactionsAsked, chat(),
                     [&](const Message &shown, const QString &emoji) {
                         opened.append("reactions " + emoji + ' ' + shown.id.text());
                     });

    QPoint point = list()->rowRect(target)->center();
    if (c.where == Press::Reaction) {
        const std::optional<QPoint> chip = chipOf(target);
        ASSERT_TRUE(chip);
        point = *chip;
    }
    // Unregistered again when it goes.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice *finger = device.get();
    // A touch sequence sends its events when the temporary goes at the end of the statement, so
    // the press and the move below arrive as two separate events, both before the hold time is
    // over.
    QTest::touchEvent(list()->viewport(), finger).press(0, point);
    if (c.moved)
        QTest::touchEvent(list()->viewport(), finger).move(0, point + QPoint(0, 40));
    const QString expected = QString::fromUtf8(c.opens);
    if (expected.isEmpty()) {
        // Well past the hold time, nothing opened.
        EXPECT_FALSE(waitUntil([&] { return !opened.isEmpty(); }, 400));
    } else {
        ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
        // Comparing the whole list also proves that a press on a chip opens the reactions and not
        // the sheet as well.
        EXPECT_EQ(opened, QStringList{expected + ' ' + target});
    }
    QTest::touchEvent(list()->viewport(), finger).release(0, point);
}

const LongPress kLongPresses[] = {
    {"on_a_delivered_message", Press::Body, State::Delivered, false, "sheet"},
    {"on_a_reaction_chip", Press::Reaction, State::Delivered, false, "reactions 👍"},
    {"with_a_finger_that_moved", Press::Body, State::Delivered, true, ""},
    {"on_a_copy_on_its_way", Press::Body, State::Pending, false, ""},
    {"on_a_copy_that_failed", Press::Body, State::Failed, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Selecting, LongPresses, testing::ValuesIn(kLongPresses), CaseName());

TEST_F(Selecting, AShortTapOfAFingerDoesWhatAClickDoes)
{
    open();
    const std::optional<QPoint> chip = chipOf("5003");
    ASSERT_TRUE(chip);
    // Unregistered again when it goes.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice *finger = device.get();
    QTest::touchEvent(list()->viewport(), finger).press(0, *chip);
    // Released at once, before the hold time, so this counts as a tap.
    QTest::touchEvent(list()->viewport(), finger).release(0, *chip);
    // The history says "me":false for this reaction, so the tap adds it, which is a PUT. Other
    // requests are recorded too, hence the search through them all.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(
            backend.requests().begin(), backend.requests().end(), [](const FakeRequest &sent) {
                return sent.method == "PUT" && sent.path.contains("/messages/5003/reactions/");
            });
    }));
}

}  // namespace

} // namespace tarvolin
