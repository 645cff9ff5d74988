/*
 * Drives the composer against a scripted backend and checks what the user sees next to what was
 * posted. A typical test registers an answer with backend.on(), puts messages in place with
 * arrive(), then acts through type() and press() or calls the model directly. Text, reply target,
 * uploads and edit state are read straight after the key, because they change before the server
 * answers. What depends on the answer is checked after waitUntil() or waitForPosts(), and settle()
 * goes before checks that nothing more was sent. The last two suites need no fixture and call the
 * text helpers directly.
 */
#include "ui/composer/composer_fixture.h"

#include "design_system/graphemes.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "ui/composer/composer_lines.h"

#include "support/named_cases.h"

#include <QApplication>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Paired with status 403 below. A send or edit answered this way gives its content back, unlike a
// send answered with 500 or 429, which leaves the composer empty.
const QByteArray kRefused = R"({"error":"missing_access"})";

class ComposerKeys : public ComposerFixture {};

TEST_F(ComposerKeys, EnterSendsAndShiftEnterBreaksTheLine)
{
    struct Row {
        const char *name;
        QString typed;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString left;                    // in the field afterwards
        std::optional<QString> sent;     // the content posted
    };
    const Row rows[] = {
        {"enter", "hi", Qt::Key_Return, Qt::NoModifier, "", QStringLiteral("hi")},
        {"keypad_enter", "  yo ", Qt::Key_Enter, Qt::KeypadModifier, "", QStringLiteral("yo")},
        {"shift_enter", "hi", Qt::Key_Return, Qt::ShiftModifier, "hi\n", std::nullopt},
        // Taken even though nothing goes: no line break is added.
        {"blank", "  ", Qt::Key_Return, Qt::NoModifier, "  ", std::nullopt},
    };
    // Only the two rows with a value in sent reach this answer; the other two must not post at
    // all.
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(200, messageJson("700", "101", "1")));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one composer. Without this, the "hi\n" left by shift_enter would stand
        // before the blanks of the last row, and that row would have something to send.
        field().clear();
        // Posts add up over the rows, so each row compares with its own starting count:
        // keypad_enter starts at 1 and waits for 2.
        const qsizetype before = posts().size();
        type(row.typed);
        // The button follows the trimmed text: "  yo " enables it, "  " does not.
        EXPECT_EQ(composer->sendEnabled(), !row.typed.trimmed().isEmpty());
        press(row.key, row.modifiers);
        EXPECT_EQ(text(), row.left);
        if (row.sent) {
            ASSERT_TRUE(waitForPosts(int(before) + 1));
            EXPECT_EQ(posts().last().json()["content"].text(), *row.sent);
        } else {
            // A post sent by mistake needs time to arrive, or the count would be compared too
            // early.
            settle();
            EXPECT_EQ(posts().size(), before);
        }
    }
}

TEST_F(ComposerKeys, ListKeysWrapPickAndCloseBeforeTheReplyGoes)
{
    // A reply target and an open list are set up together so that the order in which Escape closes
    // them can be seen.
    const Message other = arrive("501", "2");
    composer->startReply(other);
    type("#c");
    ASSERT_EQ(model().mentions().size(), 2);   // c101 and c102
    EXPECT_EQ(model().choice(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(model().choice(), 1);            // wrapped to the last
    press(Qt::Key_Down);
    EXPECT_EQ(model().choice(), 0);            // and back to the first
    press(Qt::Key_Escape);
    EXPECT_TRUE(model().mentions().isEmpty());
    EXPECT_TRUE(model().replyTo());            // the first Esc closed only the list
    press(Qt::Key_Escape);
    EXPECT_FALSE(model().replyTo());

    // Escape closed the list but left "#c" in the field, so these digits extend that word and a
    // new list opens.
    type("101");                               // "#c101" offers c101 alone
    ASSERT_EQ(model().mentions().size(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(text(), "#c101 ");
    EXPECT_TRUE(model().mentions().isEmpty());
    // Picking with Tab only completes the text; nothing has been sent in the whole test.
    EXPECT_TRUE(posts().isEmpty());
}

TEST_F(ComposerKeys, TabLeavesTheFieldWhenNoSuggestionListIsOpen)
{
    // Qt gives keyboard focus only to widgets of the active window, so hasFocus() could not become
    // true without this.
    QApplication::setActiveWindow(composer.get());
    type("hi");
    ASSERT_TRUE(field().hasFocus());
    press(Qt::Key_Tab);
    // Tab moved the focus and put no tab character into the text.
    EXPECT_EQ(text(), "hi");
    EXPECT_FALSE(field().hasFocus());
}

TEST_F(ComposerKeys, ALongHintShowsOnOneLineCutWithAnEllipsis)
{
    // Forty wide letters are too long even for the largest width below, so the hint must be cut on
    // each pass.
    field().setHint(QStringLiteral("Message ") + QString(40, u'W'));
    for (const int width : {720, 360, 200}) {
        SCOPED_TRACE(width);
        composer->resize(width, 200);
        // Lets pending layout events run, so that the hint is measured against the new width and
        // not the previous one.
        QCoreApplication::processEvents();
        const QString shown = field().placeholderText();
        EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
        // The viewport is compared, not the field, because the text is drawn inside it and it can
        // be narrower than the whole widget.
        EXPECT_LE(field().fontMetrics().horizontalAdvance(shown), field().viewport()->width());
    }
    // At full width a short hint has room, so it must show unchanged and without an ellipsis.
    composer->resize(720, 200);
    field().setHint(QStringLiteral("Message #general"));
    EXPECT_EQ(field().placeholderText(), "Message #general");
}

// Markup as typed shows every character, without the font merging runs of marks.
TEST_F(ComposerKeys, TypedMarkupShowsEveryCharacter)
{
    // The samples hold closed pairs, unmatched marks and doubled marks of several kinds, since a
    // font may join repeated characters into one glyph.
    for (const QString &typed : {QStringLiteral("**bold** *italic*"), QStringLiteral("x** *y"),
                                QStringLiteral("||a|| ~~b~~ __c__")}) {
        SCOPED_TRACE(typed.toStdString());
        field().clear();
        type(typed);
        // Shapes the text with the field's own font, outside the widget. A ligature would give
        // fewer glyphs than characters: "**bold** *italic*" has 17 characters and must give 17
        // glyphs.
        QTextLayout layout(typed, field().font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        EXPECT_EQ(glyphs, typed.size());
        EXPECT_EQ(text(), typed);
    }
}

// Up passes over the newer messages that do not qualify: the pending one, 504 from another
// account, the forward 503 and the sticker 502. That leaves 501, the oldest of them.
TEST_F(ComposerKeys, UpOnAnEmptyComposerEditsMyLatestPlainMessage)
{
    arrive("501", "1");
    arrive("502", "1", R"("sticker":{"id":"s1","name":"wave","url":"https://cdn.example/s1"})");
    arrive("503", "1", R"("forward":{"author_name":"B","content":"x","created_at":"2026-01-02T03:04:05Z"})");
    arrive("504", "2");
    // With no answer the send cannot finish, so the newest message is still pending when Up is
    // pressed.
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::silent());
    type("pending one");
    press(Qt::Key_Return);                     // stays pending
    ASSERT_TRUE(store->messages().messagesIn("101").last().pending());

    type("x");
    press(Qt::Key_Up);                         // with text, Up is the field's own
    EXPECT_FALSE(model().editing());
    // Up starts an edit only from an empty field, so the "x" has to go first.
    field().clear();
    press(Qt::Key_Up);
    ASSERT_TRUE(model().editing());
    EXPECT_EQ(model().editing()->id, "501");
    EXPECT_EQ(text(), "text 501");
}

TEST_F(ComposerKeys, CtrlVIsTheComposersOwnOnlyOutsideAnEdit)
{
    // key() returns whether the model took the key, and the spy counts the paste requests. Ctrl+V
    // and Meta+V give the two expected at the end; the Shift variant and the press during an edit
    // add none.
    QSignalSpy pastes(&model(), &ComposerModel::pasteRequested);
    EXPECT_TRUE(model().key(Qt::Key_V, Qt::ControlModifier));
    EXPECT_TRUE(model().key(Qt::Key_V, Qt::MetaModifier));
    EXPECT_FALSE(model().key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier));
    composer->startEdit(arrive("501", "1"));
    EXPECT_FALSE(model().key(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(pastes.size(), 2);
}

// ---- sending, refusals and what comes back ----

struct RefusalRow {
    const char *name;
    FakeReply answer;         // to the file's slot, the first step of the send
    // Done after the send has emptied the field and before the wait for the request, so the answer
    // finds the field in use.
    bool typeMeanwhile;       // the user types "new" before the answer
    bool leave;               // ... or goes to channel 102
    // Read only when leave is set.
    bool leftHasDraft;        // channel 101 had a draft again by then
    // This is the text for the channel then open, so after leaving it belongs to channel 102 and
    // is empty.
    QString text;             // in the composer afterwards
    bool error;
    bool replyBack;
    bool filesBack;
    QString draftOf101;       // "-" for none
};

class ComposerRefusals : public ComposerFixture, public testing::WithParamInterface<RefusalRow> {};

// Text, reply target and files are judged one by one. In refused_after_typing the field already
// holds "new", so "hello" does not replace it, while the reply and the file return to places that
// are still empty.
TEST_P(ComposerRefusals, RestoreOnlyIntoEmptyPlaces)
{
    const RefusalRow &row = GetParam();
    // A send with a file asks for an upload slot first, so an error here ends the send before any
    // message is posted.
    backend.on("POST", "/api/v1/channels/101/attachments", row.answer);
    const Message target = arrive("501", "2");
    composer->startReply(target);
    model().addUploads({Upload(QStringLiteral("a.txt"), "abc")}, QStringLiteral("101"));
    type("hello");
    press(Qt::Key_Return);
    // The composer empties at once, before the answer. That is why a refusal has something to put
    // back.
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(model().replyTo());
    EXPECT_TRUE(model().uploads().isEmpty());
    if (row.typeMeanwhile)
        type("new");
    if (row.leave) {
        store->place().openChannel("102");
        // The draft is stored after the switch, so channel 101 holds newer text when the refusal
        // arrives, and "older" must survive it.
        if (row.leftHasDraft)
            store->messages().keepDraft("101", Draft{.text = "older"});
    }
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("POST", "/api/v1/channels/101/attachments").isEmpty(); }));
    // A logged request does not mean its answer has been handled; this gives the composer time to
    // react.
    settle();
    EXPECT_EQ(text(), row.text);
    EXPECT_EQ(model().error().has_value(), row.error);
    EXPECT_EQ(model().replyTo().has_value(), row.replyBack);
    EXPECT_EQ(!model().uploads().isEmpty(), row.filesBack);
    // The pointer is null when the channel has no draft, which the table writes as "-".
    const Draft *draft = store->messages().drafts().find("101");
    EXPECT_EQ(draft ? draft->text : QStringLiteral("-"), row.draftOf101);
    // A draft made from the refused text must also remember which message it replied to.
    if (row.draftOf101 == u"hello") {
        EXPECT_EQ(draft->replyTo, "501");
    }
}

// Must stand below kRefused: both are built at start-up in the order they are written, and these
// rows copy its bytes.
const RefusalRow kRefusals[] = {
    {"refused", FakeReply::json(403, kRefused), false, false, false, "hello", true, true, true, "hello"},
    {"refused_after_typing", FakeReply::json(403, kRefused), true, false, false, "new", true, true, true, "new"},
    {"refused_after_leaving", FakeReply::json(403, kRefused), false, true, false, "", false, false, false, "hello"},
    {"refused_after_leaving_newer_draft", FakeReply::json(403, kRefused), false, true, true, "", false, false, false, "older"},
    // Kept as a failed copy for a retry: nothing comes back.
    {"server_error", FakeReply::json(500, "{}"), false, false, false, "", false, false, false, "-"},
    {"too_soon", FakeReply::json(429, R"({"error":"too_soon"})"), false, false, false, "", false, false, false, "-"},
};

INSTANTIATE_TEST_SUITE_P(Composer, ComposerRefusals, testing::ValuesIn(kRefusals), CaseName());

class ComposerEdits : public ComposerFixture
{
protected:
    // Gives channel 101 a slow mode of 30 seconds for the edit tests; channel 102 is the one to
    // switch to.
    QByteArray readyData() const override
    {
        QByteArray slow = channelJson("101", "text", 1, "500", "400");
        // Inserts before the last character, which must be the closing brace: {"a":1} would become
        // {"a":1,"slow_seconds":30}. A trailing newline in the channel's JSON would break this.
        slow.insert(slow.size() - 1, R"(,"slow_seconds":30)");
        return readyJson({guildJson("10", {channelJson("100", "category", 0), slow, channelJson("102", "text", 2)})});
    }
    // The path ends in the message id, so edits of other messages are not counted.
    QList<FakeRequest> patches(const QByteArray &id) const
    {
        return backend.requestsTo("PATCH", "/api/v1/channels/101/messages/" + id);
    }
};

TEST_F(ComposerEdits, SavingBringsThePreEditContentBack)
{
    const Message mine = arrive("501", "1");
    const Message other = arrive("502", "2");
    // The text and the reply target are both set before the edit, since both must be put aside and
    // returned.
    composer->startReply(other);
    type("draft");
    composer->startEdit(mine);
    EXPECT_EQ(text(), "text 501");
    EXPECT_FALSE(model().replyTo());
    // The draft is what was there before the edit.
    EXPECT_EQ(store->messages().drafts().find("101")->text, "draft");
    type(" more");
    EXPECT_EQ(store->messages().drafts().find("101")->text, "draft");
    // The notice caused by "draft" has to arrive first, so that the later count can show that the
    // edit added none.
    ASSERT_TRUE(waitUntil([&] { return typingFrames() == 1; }));   // from "draft"

    backend.on("PATCH", "/api/v1/channels/101/messages/501",
               FakeReply::json(200, messageJson("501", "101", "1")));
    // The old draft and its reply target return at once; the PATCH is awaited only afterwards. Its
    // body holds the whole new content, not just the added " more".
    press(Qt::Key_Return);
    EXPECT_EQ(text(), "draft");
    ASSERT_TRUE(model().replyTo());
    EXPECT_EQ(model().replyTo()->id, "502");
    ASSERT_TRUE(waitUntil([&] { return !patches("501").isEmpty(); }));
    EXPECT_EQ(patches("501").first().json()["content"].text(), "text 501 more");

    EXPECT_EQ(typingFrames(), 1);              // none while editing

    // Unchanged: nothing is sent, yet the edit ends.
    composer->startEdit(mine);
    press(Qt::Key_Return);
    EXPECT_FALSE(model().editing());
    EXPECT_EQ(text(), "draft");
    // Gives a needless second PATCH time to show up before the count is compared.
    settle();
    EXPECT_EQ(patches("501").size(), 1);

    // Emptied: never saved, the edit stays open.
    composer->startEdit(mine);
    field().selectAll();
    press(Qt::Key_Delete);
    EXPECT_FALSE(composer->sendEnabled());
    press(Qt::Key_Return);
    EXPECT_TRUE(model().editing());
}

// A too_soon answer is treated differently for an edit than for a new message: the edit opens
// again with its changed text, and the seconds in the sentence come from retry_after.
TEST_F(ComposerEdits, RefusedEditReopensWithTheSlowModeSentence)
{
    const Message mine = arrive("501", "1");
    backend.on("PATCH", "/api/v1/channels/101/messages/501",
               FakeReply::json(429, R"({"error":"too_soon","retry_after":12})"));
    type("kept");
    composer->startEdit(mine);
    type("!");
    press(Qt::Key_Return);
    // The earlier text is back while the answer is outstanding. When the refusal reopens the edit,
    // this text must be put aside a second time, or the Escape at the end would have nothing to
    // bring back.
    EXPECT_EQ(text(), "kept");
    ASSERT_TRUE(waitUntil([&] { return model().editing().has_value(); }));
    EXPECT_EQ(text(), "text 501!");
    EXPECT_EQ(model().error(), "Slow mode: next message in 12 s.");
    EXPECT_EQ(composer->statusText(), "Slow mode: next message in 12 s.");
    // Cancelling brings the text from before the edit back.
    press(Qt::Key_Escape);
    EXPECT_EQ(text(), "kept");
}

TEST_F(ComposerEdits, RefusedEditAfterLeavingBecomesThatChannelsDraft)
{
    const Message mine = arrive("501", "1");
    backend.on("PATCH", "/api/v1/channels/101/messages/501", FakeReply::json(403, kRefused));
    // The spy must exist before the answer can arrive, because it records only signals emitted
    // after its creation.
    QSignalSpy notes(&model(), &ComposerModel::note);
    composer->startEdit(mine);
    type(" changed");
    press(Qt::Key_Return);
    // The user leaves while the edit is still unanswered, so the refused text can no longer reopen
    // in the field and goes to the drafts of channel 101.
    store->place().openChannel("102");
    ASSERT_TRUE(waitUntil([&] { return !notes.isEmpty(); }));
    ASSERT_TRUE(store->messages().drafts().find("101"));
    EXPECT_EQ(store->messages().drafts().find("101")->text, "text 501 changed");
    EXPECT_EQ(notes.first().first().toString(), "The edit was not saved. Its text is kept as that channel's draft.");
    EXPECT_EQ(text(), "");                    // nothing shows in the other channel
    EXPECT_FALSE(model().error());
}

// The clock is moved by hand. "a" at 0 s sends the first notice, "b" at 3 s and "c" at exactly 6 s
// send none, and "d" at 6.001 s sends the second.
TEST_F(ComposerKeys, TypingNoticesAtMostOncePerSixSeconds)
{
    type("a");
    ASSERT_TRUE(waitUntil([&] { return typingFrames() == 1; }));
    now = now.addSecs(3);
    type("b");
    now = now.addMSecs(3000);                  // exactly 6 s: not more
    type("c");
    now = now.addMSecs(1);
    type("d");
    ASSERT_TRUE(waitUntil([&] { return typingFrames() == 2; }));
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::silent());
    press(Qt::Key_Return);
    // The clock has not moved since "d", so this third notice shows that a send lifts the
    // six-second limit.
    type("e");                                 // at once after a send
    ASSERT_TRUE(waitUntil([&] { return typingFrames() == 3; }));
    // The wait above ends at the third frame; this leaves time for an unwanted fourth.
    settle();
    EXPECT_EQ(typingFrames(), 3);
}

TEST_F(ComposerKeys, StatusLineShowsWhoTypesUntilAnErrorTakesItsPlace)
{
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"2"})");
    EXPECT_EQ(composer->statusText(), "Two is typing…");
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"3"})");
    EXPECT_EQ(composer->statusText(), "Two and Three are typing…");
    // There is no file to add, only the name of one that was too large, and that alone sets the
    // error.
    model().addUploads({}, QStringLiteral("101"), {QStringLiteral("big.iso")});
    EXPECT_EQ(composer->statusText(), "big.iso is over 25 MB.");
    // Both people still count as typing, so their line returns as soon as the error is gone.
    type("x");                                 // the first change of the text clears it
    EXPECT_EQ(composer->statusText(), "Two and Three are typing…");
}

// A sticker goes out as a message of its own. It uses up the reply target, but the typed text and
// the waiting file stay for the next send.
TEST_F(ComposerKeys, StickerTakesTheReplyAndLeavesTextAndFiles)
{
    const Message target = arrive("501", "2");
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(403, kRefused));
    composer->startReply(target);
    type("later");
    model().addUploads({Upload(QStringLiteral("a.txt"), "abc")}, QStringLiteral("101"));
    model().sendSticker(ServerSticker{.id = "s9", .name = "wave", .url = "https://cdn.example/s9"});
    EXPECT_FALSE(model().replyTo());
    ASSERT_TRUE(waitForPosts(1));
    const JsonValue body = posts().first().json();
    EXPECT_EQ(body["sticker_id"].text(), "s9");
    EXPECT_EQ(body["reply_to"].text(), "501");
    // The "later" in the field must not travel with the sticker.
    EXPECT_EQ(body["content"].text(), "");
    // Refused: the sentence shows and the target comes back.
    ASSERT_TRUE(waitUntil([&] { return model().error().has_value(); }));
    EXPECT_TRUE(model().replyTo());
    EXPECT_EQ(text(), "later");
    EXPECT_EQ(model().uploads().size(), 1);
}

TEST_F(ComposerKeys, PrintableKeysElsewhereInTheWindowStartWriting)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *list = new QPushButton(QStringLiteral("list"), &window);
    auto *other = new QLineEdit(&window);
    column->addWidget(list);
    column->addWidget(other);
    // The window now owns the composer as its child, although the fixture holds it too; the last
    // line of the test undoes this.
    composer->setParent(&window);
    column->addWidget(composer.get());
    window.show();
    window.activateWindow();
    list->setFocus();
    // Activation and focus arrive through the event loop, and the key tests below mean nothing
    // until the button has the focus.
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));

    // With Ctrl held the key is a shortcut and not text, so it must not start writing.
    QTest::keyClick(list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text(), "");
    QTest::keyClick(list, Qt::Key_X);
    EXPECT_EQ(text(), "x");
    EXPECT_TRUE(field().hasFocus());
    // A line edit takes text itself, so its keys stay there and the composer keeps just the
    // earlier "x".
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Y);
    EXPECT_EQ(text(), "x");
    EXPECT_EQ(other->text(), "y");
    // Detaches the composer before the local window is destroyed; otherwise the window would
    // delete its child and the fixture would delete it again.
    composer->setParent(nullptr);
}

TEST_F(ComposerKeys, QuoteAndPlatesInsertWhereTheCaretIs)
{
    const Message target = arrive("501", "2");
    // Each quoted line gets its own "> ", and the closing line break puts the caret on a fresh
    // line. Quoting also sets the reply target.
    composer->quote(target, QStringLiteral("one\ntwo"));
    EXPECT_EQ(text(), "> one\n> two\n");
    EXPECT_EQ(model().replyTo()->id, "501");

    field().clear();
    type("at");
    model().insertTime(QStringLiteral("<t:1771000000:f>"));
    // value(0) gives an empty string when no plate was recorded, so the assert fails cleanly
    // instead of an index going out of range.
    const QString plate = model().text().plates().value(0);
    ASSERT_FALSE(plate.isEmpty());
    EXPECT_EQ(text(), "at " + plate + " ");
    // The plate's words typed by hand match the recorded plate too, so both places go out as the
    // token.
    type("and " + plate);
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(200, messageJson("700", "101", "1")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(posts().first().json()["content"].text(), "at <t:1771000000:f> and <t:1771000000:f>");
}

TEST_F(ComposerKeys, PastedTextIsCutAtTheLimitWithANote)
{
    type("ab");
    // The paste has 4000 characters as a reader counts them: 3999 letters and one thumbs-up with a
    // skin tone, which takes four UTF-16 units. With "ab" in front that makes 4002, so the end
    // must be cut.
    model().pasteText(QString(3999, u'x') + QStringLiteral("👍🏽"), QStringLiteral("101"));
    EXPECT_EQ(graphemeCount(text()), ComposerModel::kMaxLength);
    // 0xD83D is the first half of the thumbs-up's surrogate pair; text ending in it would have
    // been cut inside the pair.
    EXPECT_FALSE(text().endsWith(QChar(0xD83D)));   // never half a character
    EXPECT_TRUE(model().error().has_value());
    // For another channel than the one the paste began in, nothing.
    model().pasteText(QStringLiteral("late"), QStringLiteral("102"));
    EXPECT_FALSE(text().contains(u"late"));
}

TEST_F(ComposerKeys, TheFieldGrowsToEightLinesThenScrolls)
{
    type("one");
    settle();
    const int oneLine = field().height();
    press(Qt::Key_Return, Qt::ShiftModifier);
    type("two");
    settle();
    const int twoLines = field().height();
    EXPECT_GT(twoLines, oneLine);
    // Adds twelve lines to the two already there. Fourteen are well past the limit, so the height
    // must have stopped growing.
    for (int i = 0; i < 12; ++i) {
        press(Qt::Key_Return, Qt::ShiftModifier);
        type("more");
    }
    settle();
    const int eightLines = field().height();
    // From one line to eight there are seven steps. Comparing differences cancels the margins,
    // which are part of each height.
    EXPECT_EQ(eightLines - oneLine, 7 * (twoLines - oneLine));
    EXPECT_EQ(field().verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    field().clear();
    settle();
    EXPECT_EQ(field().height(), oneLine);
    EXPECT_EQ(field().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ComposerPlates, GoInWithTheirSpacesAndOutAsTokens)
{
    struct Row {
        const char *name;
        // A row that gives no selection expects the plate at the end of its text.
        EditingValue before;
        QString after;
        qsizetype caret;
    };
    // A space goes in front unless the plate starts the text or follows white space, and one goes
    // behind unless a space is already there. "at" becomes "at P " with the caret at 5; in "at
    // noon" the existing space is kept and the caret stops before it, at 4.
    const Row rows[] = {
        {"after_a_word", {.text = "at"}, "at P ", 5},
        {"empty", {}, "P ", 2},
        {"after_a_line_break", {.text = "a\n"}, "a\nP ", 4},
        {"before_a_space", {.text = "at noon", .selectionStart = 2, .selectionEnd = 2}, "at P noon", 4},
        {"over_a_selection", {.text = "at X!", .selectionStart = 3, .selectionEnd = 4}, "at P !", 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const EditingValue value = insertPlate(row.before, QStringLiteral("P"));
        EXPECT_EQ(value.text, row.after);
        EXPECT_EQ(value.selectionStart, row.caret);
        EXPECT_EQ(value.selectionEnd, row.caret);
    }

    ComposerText text;
    // A token without a number gives no plate at all.
    EXPECT_FALSE(text.plate(L10n::of(), QStringLiteral("<t:abc>")));
    // The current time is passed as 300 seconds before the token's time, which reads as five
    // minutes ahead.
    const QString relative = text.plate(L10n::of(), QStringLiteral("<t:1771000000:R>"),
                                        QDateTime::fromSecsSinceEpoch(1771000000 - 300)).value_or(QString());
    EXPECT_EQ(relative, "in 5 minutes");
    // Recorded in the same ComposerText as the relative plate, so that wire() can turn both back
    // in one pass.
    const QString plate = text.plate(L10n::of(), QStringLiteral("<t:1771000000>")).value_or(QString());
    ASSERT_FALSE(plate.isEmpty());
    // An edited plate is plain text; the others go out as their tokens.
    EXPECT_EQ(text.wire(plate + " / " + plate.chopped(1) + " / " + relative),
              "<t:1771000000> / " + plate.chopped(1) + " / <t:1771000000:R>");
}

// Only the text channel gets a "#" before its name; the voice channel and the call with true do
// not. One or two typists are named, three are not, and an empty list gives an empty line.
TEST(ComposerLines, HintAndTypingLine)
{
    const L10n &l10n = L10n::of();
    const Channel text{.name = "general", .kind = ChannelKind::Text};
    const Channel voice{.name = "Lobby", .kind = ChannelKind::Voice};
    EXPECT_EQ(composerHint(l10n, text, false), "Message #general");
    EXPECT_EQ(composerHint(l10n, voice, false), "Message Lobby");
    EXPECT_EQ(composerHint(l10n, Channel{.name = "Two"}, true), "Message Two");
    EXPECT_EQ(typingLine(l10n, {}), "");
    EXPECT_EQ(typingLine(l10n, {"A"}), "A is typing…");
    EXPECT_EQ(typingLine(l10n, {"A", "B"}), "A and B are typing…");
    EXPECT_EQ(typingLine(l10n, {"A", "B", "C"}), "Several people are typing…");
}

} // namespace

} // namespace tarvolin
