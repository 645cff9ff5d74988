/*
 * Exercises forwarding a message against a fake backend: which chats are offered, how picks are
 * limited and ordered, what the request carries, what the card shows and how the dialog sits in a
 * narrow window. The fixture prepares a workspace and puts message 501 into the store through a
 * dispatched event. Tests then pick chats by id and read the widgets, or the requests the backend
 * recorded. Sending is asynchronous, so results are waited for before they are checked.
 */
#include "state/workspace_fixture.h"

#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "ui/messages/forward_dialog.h"

#include "support/wait_until.h"
#include "ui/common/modal_layer.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <QCoroTask>

namespace tarvolin {

namespace {

// Joins the channel and message ids dispatched in SetUp(); all three have to change together.
const QByteArray kForwardPath = "/api/v1/channels/101/messages/501/forward";

class ForwardDialogs : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // The workspace has to be ready before the dispatch, and the dispatch has to reach the
        // store before it returns, because the message is read back on the very next line.
        api.setToken(QStringLiteral("secret"));
        ready();
        dispatch("MESSAGE_CREATE", messageJson("501", "101", "2"));
        message = store->messages().messagesIn("101").last();
    }

    // Ids come in row order, so an index into the result is also a row number for enabled().
    QStringList ids(const ForwardDialog &dialog) const
    {
        QStringList out;
        for (int i = 0; i < dialog.list()->count(); ++i)
            out << dialog.list()->item(i)->data(Qt::UserRole + 2).toString();
        return out;
    }
    // The row has to exist: QListWidget::item() gives null outside the list, and the result is
    // dereferenced here.
    static bool enabled(const ForwardDialog &dialog, int row)
    {
        return dialog.list()->item(row)->flags() & Qt::ItemIsEnabled;
    }

    Message message;
};

TEST_F(ForwardDialogs, TargetsAreWritableChatsNewestFirstAndNeverRequests)
{
    QByteArray closed = channelJson("102", "text", 2);
    // Inserts just before the closing brace, so the extra member lands inside the channel object.
    closed.insert(closed.size() - 1, R"(,"can_write":false)");
    // Its last message, 990, is the newest of all, so the request would head the list if it were
    // not left out.
    const QByteArray request = conversationJson("302", "990", kMe + "," + memberJson("4", "Four"), R"("state":"request")");
    const QByteArray group = R"({"id":"303","kind":"group","name":"Crew","last_message_id":"950","members":[)"
                             + kMe + "," + memberJson("2", "Two") + "," + memberJson("3", "Three") + "]}";
    // Calling ready() again replaces the workspace from SetUp(); conversation 301, for one, is no
    // longer there.
    ready(readyJson({guildJson("10", {channelJson("101", "text", 1, "500"), closed, channelJson("103", "voice", 3)})},
                    R"("private_channels":[)" + conversationJson("300", "900", kMe + "," + memberJson("2", "Two"))
                        + "," + request + "," + group + "]"));
    const QList<ForwardTarget> targets = forwardTargets(*store, L10n::of());
    // Flattens each target to "id:name/subtitle", with "@account" added only when it stands for
    // one person.
    QStringList shape;
    for (const ForwardTarget &t : targets)
        shape << t.id + ":" + t.name + "/" + t.subtitle + (t.person ? "@" + t.person->accountId.text() : QString());
    // The order follows the last message ids 950, 900 and 500. Missing are 102 (not writable), 103
    // (voice) and 302 (a request). The group's three members include the user.
    EXPECT_EQ(shape, (QStringList{"303:Crew/Group · 3 members", "300:Two/Direct messages@2", "101:c101/Server 10"}));

    // The search ignores case and outer spaces and also looks at the subtitle: this one matches
    // "Server 10", and "group" below finds Crew although its name lacks the word.
    EXPECT_EQ(shownTargets(targets, QStringLiteral("  SERVER ")).size(), 1);
    EXPECT_EQ(shownTargets(targets, QStringLiteral("group")).first().id, "303");
    EXPECT_TRUE(shownTargets(targets, QStringLiteral("nobody")).isEmpty());
}

TEST_F(ForwardDialogs, FiveAtMostThenTheNoteGoesAlongAfterARetry)
{
    // A sixth target: channel 104, without messages like 102 and 201.
    ready(readyJson({guildJson("10", {channelJson("101", "text", 1, "500"), channelJson("102", "text", 2),
                                      channelJson("104", "text", 4)}),
                     kGuilds[1]}));
    ForwardDialog dialog(*store, message, true);
    dialog.show();
    // 300 and 301 have messages; the channels without any follow in some order.
    ASSERT_EQ(ids(dialog).size(), 6);
    EXPECT_EQ(ids(dialog).mid(0, 3), (QStringList{"300", "301", "101"}));
    EXPECT_FALSE(dialog.sendButton()->isEnabled());
    EXPECT_EQ(dialog.countLabel()->text(), "0 of 5 selected");

    // Picked in an order that differs from the rows, so the final check can tell picking order
    // from list order.
    for (const QString id : {"201", "300", "101", "102"})
        dialog.toggle(id);
    EXPECT_EQ(dialog.countLabel()->text(), "4 of 5 selected");
    dialog.toggle("301");
    EXPECT_EQ(dialog.countLabel()->text(), "5 of 5 selected");
    // Looked up rather than fixed, because the channels without messages have no set order.
    const int sixth = int(ids(dialog).indexOf("104"));
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(enabled(dialog, row), row != sixth);   // picked ones can always be unpicked
    // At five picks, toggling an unpicked chat changes nothing.
    dialog.toggle("104");
    EXPECT_FALSE(dialog.picked().contains("104"));
    // Unpicking from the middle turns 201, 300, 101, 102, 301 into 201, 300, 101, 301 and frees a
    // place, which enables the sixth row again.
    dialog.toggle("102");
    EXPECT_TRUE(enabled(dialog, sixth));
    EXPECT_EQ(dialog.picked(), (QStringList{"201", "300", "101", "301"}));
    dialog.toggle("102");                      // back, now last in the picking order

    // A search that hides a picked one keeps it.
    QTest::keyClicks(dialog.search(), "zzz");
    EXPECT_TRUE(dialog.list()->isHidden());
    dialog.search()->clear();
    EXPECT_EQ(ids(dialog).size(), 6);
    EXPECT_EQ(dialog.picked().size(), 5);

    QTest::keyClicks(dialog.note(), "  look at this  ");
    // Fails the first send only; the reply registered further down serves the retry.
    backend.once("POST", kForwardPath, FakeReply::json(500, "{}"));
    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    // The click returns while the request is still under way, and the disabled button keeps a
    // second one from starting.
    EXPECT_TRUE(dialog.isBusy());
    EXPECT_FALSE(dialog.sendButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return dialog.hasFailed(); }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel *>("forwardError")->isHidden());
    // The picks survive the failure, so the retry needs nothing but another click.
    EXPECT_EQ(dialog.picked().size(), 5);

    backend.on("POST", kForwardPath, FakeReply::json(200, "[]"));
    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    const QList<FakeRequest> sent = backend.requestsTo("POST", kForwardPath);
    // One failed request and one retry. The last one is read, and its note has lost the outer
    // spaces.
    ASSERT_EQ(sent.size(), 2);
    const JsonValue body = sent.last().json();
    EXPECT_EQ(body["content"].text(), "look at this");
    QStringList channelIds;
    for (const JsonValue &id : body["channel_ids"].items())
        channelIds << id.text();
    // 102 comes last because it was unpicked and picked again.
    EXPECT_EQ(channelIds, (QStringList{"201", "300", "101", "301", "102"}));
}

TEST_F(ForwardDialogs, NoteOfSpacesSendsNoContentAndTheCardShowsFileNames)
{
    // With no text in the message, the card falls back to the attachment names, joined by commas.
    dispatch("MESSAGE_CREATE", messageJson("502", "101", "2", R"("content":"","attachments":[{"id":"a","filename":"map.png","content_type":"image/png","url":"https://cdn.example/a","size":3},{"id":"b","filename":"notes.txt","content_type":"text/plain","url":"https://cdn.example/b","size":3}])"));
    const Message files = store->messages().messagesIn("101").last();
    ForwardDialog dialog(*store, files, false);
    EXPECT_EQ(dialog.findChild<QLabel *>("forwardLine")->toolTip(), "map.png, notes.txt");
    dialog.toggle("300");
    EXPECT_EQ(dialog.sendButton()->text(), "Forward to 1 chat");
    QTest::keyClicks(dialog.note(), "   ");
    const QByteArray path = "/api/v1/channels/101/messages/502/forward";
    backend.on("POST", path, FakeReply::json(200, "[]"));
    dialog.send();
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("POST", path).isEmpty(); }));
    // A note that trims to nothing leaves the key out instead of sending an empty string.
    EXPECT_FALSE(backend.requestsTo("POST", path).first().json().contains("content"));
}

TEST_F(ForwardDialogs, AForwardShowsItsSourceInTheCard)
{
    dispatch("MESSAGE_CREATE", messageJson("503", "101", "2", R"("forward":{"author_name":"Origin","content":"first\nsecond","created_at":"2026-01-02T03:04:05Z"})"));
    ForwardDialog dialog(*store, store->messages().messagesIn("101").last(), true);
    EXPECT_EQ(dialog.findChild<QLabel *>("forwardAuthor")->text(), "Origin");
    // The line break is flattened to a space, and the author shown is the forward's own, not
    // account 2 who posted the message.
    EXPECT_EQ(dialog.findChild<QLabel *>("forwardLine")->toolTip(), "first second");
}

TEST_F(ForwardDialogs, TheCardShowsTheReadableFormOfTheText)
{
    dispatch("MESSAGE_CREATE", messageJson("504", "101", "2", R"("content":"<@2> Who's hosting ||tonight||?\n**Me**")"));
    ForwardDialog dialog(*store, store->messages().messagesIn("101").last(), true);
    // The mention becomes the member's name, the spoiler's text stays hidden, the bold marks go
    // and the line break turns into a space.
    EXPECT_EQ(dialog.findChild<QLabel *>("forwardLine")->toolTip(), "@Two Who's hosting [spoiler]? Me");
}

TEST_F(ForwardDialogs, ANarrowWindowGetsASheetAndClosingSendsNothing)
{
    QWidget window;
    window.resize(400, 700);
    window.show();
    // The outer optional is empty until openForward() finishes; the inner one is empty when the
    // dialog closed without forwarding.
    std::optional<std::optional<QStringList>> answer;
    // The lambda is a coroutine that reaches its captures through the closure, so it is kept in a
    // named variable that outlives the task.
    auto asking = [&]() -> QCoro::Task<> { answer = co_await openForward(&window, *store, message); };
    QCoro::Task<> running = asking();
    ForwardDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.findChild<ForwardDialog *>()) && dialog->isVisible(); }));
    // A sheet along the bottom of the window, as wide as it.
    const ModalLayer *layer = ModalLayer::of(dialog);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->panelRect().left(), 0);
    // QRect::bottom() is top plus height minus one, so the panel ends at 699 in a window 700 high.
    EXPECT_EQ(layer->panelRect().bottom(), window.height() - 1);
    EXPECT_EQ(dialog->width(), window.width());
    EXPECT_EQ(dialog->note()->placeholderText(), "Add a message");
    // With a chat picked, the missing request is due to the closing and not to an empty selection.
    dialog->toggle("300");
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
    // Gives a stray request time to reach the backend before its absence is checked.
    settle();
    EXPECT_TRUE(backend.requestsTo("POST", kForwardPath).isEmpty());
}

} // namespace

} // namespace tarvolin
