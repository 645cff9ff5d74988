/*
 * Drives the server's emoji page and the new-emoji dialog through clicks and key presses over a
 * fake backend, and checks how picture files are decoded. A page test first gives the store the
 * server's emoji through startWith and then opens the page, so the rows come from a finished load.
 * Replies are scripted before the action that asks for them, and results that arrive through the
 * event loop are awaited with waitUntil before they are compared. The dialog tests build the
 * dialog directly on the same store and need scriptUpload before an upload starts. The picture
 * tests at the end use neither page nor backend.
 */
#include "ui/server_expressions/expression_pages_fixture.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "ui/common/picture_cache.h"
#include "ui/common/safe_picture.h"
#include "ui/server_expressions/emoji_settings.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/new_emoji_dialog.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace tarvolin {

namespace {

class EmojiPage : public ExpressionPagesFixture
{
protected:
    // The store is filled before the page opens. The result is whatever openAt finds as the
    // content, so callers assert that it is not null before using it.
    EmojiSettings *openPage(const QList<QByteArray> &emojis)
    {
        startWith(emojisJson(emojis));
        EmojiSettings *page = openAt<EmojiSettings>(u"Emoji"_qs);
        return page;
    }

    // Ids and names both carry the index, so no two emoji clash: a count of 50 gives ids 410 to
    // 4149 and names emoji_0 to emoji_49.
    static QList<QByteArray> numbered(int count)
    {
        QList<QByteArray> emojis;
        for (int i = 0; i < count; ++i)
            emojis << emojiJson("41" + QByteArray::number(i), "emoji_" + QByteArray::number(i));
        return emojis;
    }

    // Leaves the editor open with `typed` in it; the caller ends the edit with Return or Escape.
    // The assertions here return from this helper alone, so the test that called it goes on after
    // a failure.
    void rename(EmojiSettings *page, const QString &tooltip, const QString &typed)
    {
        QAbstractButton *edit = button(page, tooltip);
        ASSERT_NE(edit, nullptr);
        edit->click();
        ASSERT_NE(page->editor(), nullptr);
        // The old name is selected and deleted first, so an empty `typed` leaves an empty field
        // rather than the old name.
        page->editor()->selectAll();
        QTest::keyClick(page->editor(), Qt::Key_Delete);
        QTest::keyClicks(page->editor(), typed);
    }
};

TEST_F(EmojiPage, ListsTheEmojiWithTheirCount)
{
    EmojiSettings *page = openPage({emojiJson("411", "wave"), emojiJson("412", "party", "")});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page()->head()->countText(), u"2 of 50"_qs);
    EXPECT_TRUE(page->page()->head()->addButton()->isEnabled());
    EXPECT_NE(button(page, u"Rename :wave:"_qs), nullptr);
    EXPECT_NE(button(page, u"Delete :party:"_qs), nullptr);
    // The row's buttons keep their size once polished, centred on the row like its texts.
    QAbstractButton *remove = button(page, u"Delete :party:"_qs);
    // button() accepts a widget that would be visible if the page were, while isVisible() also
    // needs its ancestors shown. The size and position are measured after that.
    ASSERT_TRUE(waitUntil([&] { return remove->isVisible(); }));
    // The row is two parents up: the button sits in a container of its own inside it.
    QWidget *row = remove->parentWidget()->parentWidget();
    EXPECT_EQ(remove->size(), QSize(32, 32));
    // QRect::center() rounds to whole pixels, hence the tolerance of 1: a 32 pixel button has its
    // centre at 15, and an odd row height can shift the two centres apart by one.
    EXPECT_NEAR(remove->mapTo(row, remove->rect().center()).y(), row->rect().center().y(), 1);
}

// Counts the paint events a widget gets.
struct PaintCount : QObject
{
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint and 0 for other events. Returning false lets the event
        // go on to the widget, which would not paint otherwise.
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

TEST_F(EmojiPage, AnEmojisPictureShowsInItsRowOnceItArrives)
{
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer out(&png);
    red.save(&out, "PNG");
    // The picture comes from the fake backend, so the emoji's JSON is written out below with that
    // address; emojiJson would put in an outside one.
    backend.on("GET", "/pictures/wave.png", FakeReply::raw(200, png, "image/png"));
    const QByteArray address = backend.baseUrl().toString().toUtf8() + "/pictures/wave.png";
    EmojiSettings *page = openPage({R"({"id":"411","name":"wave","url":")" + address + R"(","author_name":"Mia"})"});
    ASSERT_NE(page, nullptr);
    QWidget *cell = nullptr;
    // The cell is found by its accessible name, the emoji's name between colons.
    for (QWidget *found : page->findChildren<QWidget *>()) {
        if (found->accessibleName() == u":wave:"_qs)
            cell = found;
    }
    ASSERT_NE(cell, nullptr);
    // Painted without the picture first; the cell must paint again by itself once it has come.
    PaintCount paints(cell);
    // A spy records signals from its construction on, so it has to exist before the wait starts.
    QSignalSpy settled(&PictureCache::of(), &PictureCache::settled);
    ASSERT_TRUE(waitUntil([&] { return settled.size() > 0; }));
    // Taken once the cache has settled: paints made before that, without the picture, do not
    // satisfy the wait below.
    const int before = paints.count;
    EXPECT_TRUE(waitUntil([&] { return paints.count > before; }));
    // grab() paints the cell itself and would be counted too, so it has to stay after the wait for
    // the cell's own repaint.
    const QImage shown = cell->grab().toImage();
    // The centre is worked out from the grabbed image's own size, so it holds at any device pixel
    // ratio.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
}

struct LimitCase
{
    const char *name;
    int count;
    QString shown;
    bool canAdd;
};

// Both sides of the limit are covered: 49 emoji still leave room for one, 50 leave none.
const LimitCase kLimits[] = {
    {"none", 0, u"0 of 50"_qs, true},
    {"one_under_the_limit", 49, u"49 of 50"_qs, true},
    {"at_the_limit", 50, u"50 of 50"_qs, false},
};

class EmojiLimit : public EmojiPage, public testing::WithParamInterface<LimitCase> {};

TEST_P(EmojiLimit, DisablesUploadAtFifty)
{
    EmojiSettings *page = openPage(numbered(GetParam().count));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page()->head()->countText(), GetParam().shown);
    EXPECT_EQ(page->page()->head()->addButton()->isEnabled(), GetParam().canAdd);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, EmojiLimit, testing::ValuesIn(kLimits), CaseName());

TEST_F(EmojiPage, EmptyServerSaysSo)
{
    EmojiSettings *page = openPage({});
    ASSERT_NE(page, nullptr);
    auto *empty = page->findChild<EmptyState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), u"The server has no emoji of its own yet"_qs);
    EXPECT_EQ(empty->text(), u"They will show in everyone's picker"_qs);
}

// An empty `sent` means that no PATCH may go out, and an empty `toast` that none may show.
struct RenameCase
{
    const char *name;
    QString typed;
    QList<QByteArray> sent;
    QString toast;
};

// “Hi” is long enough at two letters, so it is the capital that breaks the rule. An emptied name
// is refused with the rule as well, while the new-emoji dialog stays quiet about an empty field.
const RenameCase kRenames[] = {
    {"unchanged_sends_nothing", u"wave"_qs, {}, {}},
    {"trimmed_before_sending", u"  hello  "_qs, {R"({"name":"hello"})"}, {}},
    {"rule_broken_shows_the_rule", u"Hi"_qs, {}, u"Latin letters, digits and “_”, 2 to 32 of them"_qs},
    {"emptied_shows_the_rule", u""_qs, {}, u"Latin letters, digits and “_”, 2 to 32 of them"_qs},
};

class EmojiRename : public EmojiPage, public testing::WithParamInterface<RenameCase> {};

TEST_P(EmojiRename, SendsOnlyAValidChangedName)
{
    backend.on("PATCH", "/api/v1/guilds/10/emojis/411", FakeReply::json(200, "{}"));
    EmojiSettings *page = openPage({emojiJson("411", "wave")});
    ASSERT_NE(page, nullptr);
    rename(page, u"Rename :wave:"_qs, GetParam().typed);
    QTest::keyClick(page->editor(), Qt::Key_Return);
    EXPECT_EQ(page->editor(), nullptr);   // closed at once, whatever follows
    // What a case expects is awaited first, the request or the toast, since both come after the
    // editor has closed.
    if (!GetParam().sent.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return !sent("PATCH", "/api/v1/guilds/10/emojis/411").isEmpty(); }));
    }
    if (!GetParam().toast.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    }
    // Comparing the whole list of bodies also catches a request sent twice or a name sent
    // untrimmed.
    EXPECT_EQ(bodies("PATCH", "/api/v1/guilds/10/emojis/411"), GetParam().sent);
    EXPECT_EQ(toastText(), GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, EmojiRename, testing::ValuesIn(kRenames), CaseName());

TEST_F(EmojiPage, EscapeAndASecondRowDropTheEditUnsent)
{
    EmojiSettings *page = openPage({emojiJson("411", "wave"), emojiJson("412", "party")});
    ASSERT_NE(page, nullptr);
    rename(page, u"Rename :wave:"_qs, u"hello"_qs);
    // Starts on the second row while the first is still being edited. The page has one editor at a
    // time, so this one replaces the first and “hello” is dropped.
    rename(page, u"Rename :party:"_qs, u"other"_qs);
    EXPECT_EQ(page->editor()->text(), u"other"_qs);
    QTest::keyClick(page->editor(), Qt::Key_Escape);
    EXPECT_EQ(page->editor(), nullptr);
    // Lets events already queued run, so a request posted by either dropped edit would show up in
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent("PATCH", "/api/v1/guilds/10/emojis/411").isEmpty());
    EXPECT_TRUE(sent("PATCH", "/api/v1/guilds/10/emojis/412").isEmpty());
    // The tooltip carries the emoji's name, so finding it shows that the row kept the old one.
    EXPECT_NE(button(page, u"Rename :wave:"_qs), nullptr);
}

TEST_F(EmojiPage, DeleteAsksFirstAndTheListFollowsTheStore)
{
    backend.on("DELETE", "/api/v1/guilds/10/emojis/411", FakeReply::raw(204));
    EmojiSettings *page = openPage({emojiJson("411", "wave"), emojiJson("412", "party")});
    ASSERT_NE(page, nullptr);
    button(page, u"Delete :wave:"_qs)->click();
    QDialog *asked = nullptr;
    // The lambda stores the dialog as it looks for it, so `asked` is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (asked = shownDialog(u"Delete :wave:?"_qs)) != nullptr; }));
    // Replaces the reply scripted by startWith before the deletion is confirmed: a load from here
    // on answers without wave.
    backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, emojisJson({emojiJson("412", "party")})));
    // Labels are matched whole, so this finds the dialog's own “Delete” and not a longer text that
    // contains it.
    button(asked, u"Delete"_qs)->click();
    ASSERT_TRUE(waitUntil([&] { return button(page, u"Delete :wave:"_qs) == nullptr; }));
    EXPECT_EQ(sent("DELETE", "/api/v1/guilds/10/emojis/411").size(), 1);
    EXPECT_EQ(page->page()->head()->countText(), u"1 of 50"_qs);
}

// The page follows its own server's expressions: a load of another server's leaves its rows be.
TEST_F(EmojiPage, RowsFollowTheirServerOnly)
{
    EmojiSettings *page = openPage({emojiJson("411", "wave")});
    ASSERT_NE(page, nullptr);
    // A QPointer turns null when its widget is destroyed. With a plain pointer, new rows built at
    // the freed address would look like the old ones.
    const QPointer<QWidget> rows = page->page()->rows();
    backend.on("GET", "/api/v1/guilds/20/expressions", FakeReply::json(200, emojisJson({emojiJson("421", "other")})));
    runTask(store->servers().loadExpressions("20"));
    // Gives late updates time to arrive, as there is no change to wait for when the rows are
    // expected to stay.
    settle();
    EXPECT_EQ(page->page()->rows(), rows.data());
    EXPECT_EQ(button(page, u"Rename :other:"_qs), nullptr);

    backend.on("GET", "/api/v1/guilds/10/expressions",
               FakeReply::json(200, emojisJson({emojiJson("411", "wave"), emojiJson("412", "party")})));
    // Server 10 has been loaded before, so the load passes the same `true` as startWith to fetch
    // the new reply.
    runTask(store->servers().loadExpressions("10", true));
    EXPECT_NE(page->page()->rows(), rows.data());
    EXPECT_NE(button(page, u"Rename :party:"_qs), nullptr);
    EXPECT_EQ(page->page()->head()->countText(), u"2 of 50"_qs);
}

// ---- the new-emoji dialog ----

Fitted fittedPicture(int side, qsizetype bytes)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The bytes are filler and not an encoded picture: they matter for their count, and the dialog
    // gets its picture from `image`. The crop covers the whole square.
    return Fitted{.bytes = QByteArray(bytes, 'x'), .crop = Crop{0, 0, side}, .image = image, .animated = true};
}

struct NameCase
{
    const char *name;
    QString typed;
    QString note;
    bool canUpload;
};

// Goes with fittedPicture(300, 1025): the side of 300 is shown as 128, and 1025 bytes round up to
// 2 KB. A side of 64 is shown as it is in the tests below.
const QString kHint = u"Party Parrot.gif · 128×128 · 2 KB · animated"_qs;

// The note and the button are checked apart: an empty name keeps the hint yet blocks the upload.
// The taken name is the one emoji the test loads.
const NameCase kNames[] = {
    {"suggested_name", u"party_parrot"_qs, kHint, true},
    {"empty_is_quiet_but_blocks", u""_qs, kHint, false},
    {"one_letter_shows_the_rule", u"a"_qs, u"Latin letters, digits and “_”, 2 to 32 of them"_qs, false},
    {"loaded_name_is_taken", u"wave"_qs, u":wave: is already on the server. Try :wave2: or :wave_new:"_qs, false},
    {"typed_capitals_are_dropped", u"WaVe_2"_qs, kHint, true},
};

class NewEmojiNames : public EmojiPage, public testing::WithParamInterface<NameCase> {};

TEST_P(NewEmojiNames, ShowTheRuleOrTheHint)
{
    startWith(emojisJson({emojiJson("411", "wave")}));
    NewEmojiDialog naming(*store, u"10"_qs, u"Party Parrot.gif"_qs, fittedPicture(300, 1025), &window);
    EXPECT_EQ(naming.nameField()->text(), u"party_parrot"_qs);
    // The name is typed key by key rather than set, so that capitals pass through the field's own
    // handling of input.
    naming.nameField()->clear();
    QTest::keyClicks(naming.nameField(), GetParam().typed);
    EXPECT_EQ(naming.noteText(), GetParam().note);
    EXPECT_EQ(naming.uploadButton()->isEnabled(), GetParam().canUpload);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, NewEmojiNames, testing::ValuesIn(kNames), CaseName());

// The name is free as far as the store knows, so the upload starts and the refusal comes from the
// server's reply.
TEST_F(EmojiPage, ARefusedNameShowsUnderTheFieldWithoutAToast)
{
    startWith(emojisJson({}));
    scriptUpload();
    backend.on("POST", "/api/v1/guilds/10/emojis", FakeReply::json(400, R"({"error":"name_taken"})"));
    auto *naming = new NewEmojiDialog(*store, u"10"_qs, u"party.png"_qs, fittedPicture(64, 10), &window);
    naming->show();
    naming->uploadButton()->click();
    EXPECT_FALSE(naming->uploadButton()->isEnabled());   // busy
    ASSERT_TRUE(waitUntil([&] { return naming->noteText().startsWith(u":party:"_qs); }));
    EXPECT_EQ(naming->noteText(), u":party: is already on the server. Try :party2: or :party_new:"_qs);
    // The upload has ended, but the button stays off because the refused name is still in the
    // field.
    EXPECT_FALSE(naming->uploadButton()->isEnabled());
    EXPECT_TRUE(naming->isVisible());
    EXPECT_EQ(toastText(), QString());
    // Another name clears the error.
    naming->nameField()->end(false);
    // With the cursor at the end and nothing selected, the key makes “party2”. The refusal holds
    // for “party” alone, so the hint returns, with 10 bytes rounded up to 1 KB.
    QTest::keyClicks(naming->nameField(), u"2"_qs);
    EXPECT_EQ(naming->noteText(), u"party.png · 64×64 · 1 KB · animated"_qs);
    EXPECT_TRUE(naming->uploadButton()->isEnabled());
    delete naming;
}

TEST_F(EmojiPage, AnUploadSendsTheCropAndCloses)
{
    startWith(emojisJson({}));
    scriptUpload();
    backend.on("POST", "/api/v1/guilds/10/emojis", FakeReply::json(200, emojiJson("419", "party")));
    backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, emojisJson({emojiJson("419", "party")})));
    // The dialog may be gone after the last wait; the QPointer is then null and the delete at the
    // end does nothing.
    QPointer naming = new NewEmojiDialog(*store, u"10"_qs, u"party.png"_qs, fittedPicture(64, 10), &window);
    naming->show();
    // Return in the name field starts the upload just as the button does.
    QTest::keyClick(naming->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return naming->result() == QDialog::Accepted; }));
    // The name is the one suggested from party.png, the upload id comes from scriptUpload's reply,
    // and the crop is the full 64 pixels.
    EXPECT_EQ(bodies("POST", "/api/v1/guilds/10/emojis"),
              QList<QByteArray>{R"({"upload_id":"u1","name":"party","crop":{"x":0,"y":0,"size":64}})"});
    // The dialog's acceptance and the store's new emoji are awaited separately, so the test relies
    // on no order between them.
    ASSERT_TRUE(waitUntil([&] { return store->servers().expressionsOf("10").emojiNamed(u"party") != nullptr; }));
    delete naming;
}

TEST_F(EmojiPage, ClosingDuringTheUploadShowsNothingAfterwards)
{
    startWith(emojisJson({}));
    scriptUpload();
    // The delay leaves time to delete the dialog between the request and its failing reply.
    backend.on("POST", "/api/v1/guilds/10/emojis", FakeReply::json(500, R"({"error":"internal"})").delayed(100ms));
    auto *naming = new NewEmojiDialog(*store, u"10"_qs, u"party.png"_qs, fittedPicture(64, 10), &window);
    naming->show();
    naming->uploadButton()->click();
    // Waits until the backend has the request, so that the dialog goes while the reply is still
    // outstanding and not before the upload got that far.
    ASSERT_TRUE(waitUntil([&] { return !sent("POST", "/api/v1/guilds/10/emojis").isEmpty(); }));
    delete naming;
    settle();
    EXPECT_EQ(toastText(), QString());
}

// A PNG whose header claims `side` × `side` pixels and holds no picture at all.
QByteArray claimedPng(quint32 side)
{
    // The checksum that PNG chunks carry, one bit at a time. `0u - (crc & 1u)` is all ones when
    // the lowest bit is set and zero otherwise, so the polynomial is applied without a branch. The
    // cast to quint8 keeps bytes above 0x7F from being sign-extended into the upper bits.
    const auto crc32 = [](const QByteArray &data) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : data) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // PNG numbers are big-endian: 30000 is 0x7530 and becomes the bytes 00 00 75 30.
    const auto big = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(quint8(value >> (24 - 8 * i)));
        return bytes;
    };
    // The length counts the data alone, while the checksum covers the type and the data.
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return big(quint32(data.size())) + type + data + big(crc32(type + data));
    };
    // The lengths are given because the literals contain zero bytes, at which a plain C string
    // would end.
    const QByteArray header = big(side) + big(side) + QByteArray("\x08\x06\x00\x00\x00", 5);
    const QByteArray noRows("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);   // an empty compressed stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", noRows) + chunk("IEND", {});
}

// The side is read from the header and refused before any decoding: a small file may claim a
// picture too large to hold in memory.
TEST(EmojiPicture, AHugeHeaderIsRefusedBeforeDecoding)
{
    // At four bytes a pixel this picture would take 3.6 GB, while the file has 65 bytes: 8 of
    // signature, 25 for the header chunk, 20 for the data chunk and 12 for the end.
    const QByteArray huge = claimedPng(30000);
    QBuffer buffer;
    buffer.setData(huge);
    QImageReader reader(&buffer);
    // Shows that the header itself is readable, so the refusal below is not owed to a size that
    // could not be read.
    EXPECT_EQ(reader.size(), QSize(30000, 30000));
    EXPECT_LT(huge.size(), 100);
    EXPECT_FALSE(decodePicture(huge).has_value());
}

TEST(EmojiPicture, APalettePictureKeepsItsColoursWhenScaled)
{
    // One colour on a one-bit palette, as some tools write a flat picture.
    QImage flat(96, 96, QImage::Format_Mono);
    // The second entry is unused by the picture and far from the first, so a mixed-up index would
    // show as blue.
    flat.setColorTable({QColor(230, 90, 30).rgb(), QColor(20, 40, 200).rgb()});
    // Fills with index 0 of the palette, not with a colour value.
    flat.fill(0);
    QByteArray png;
    QBuffer out(&png);
    ASSERT_TRUE(flat.save(&out, "PNG"));
    const std::optional<DecodedPicture> decoded = decodePicture(png);
    ASSERT_TRUE(decoded.has_value());
    // 96 to 28 is no whole ratio, so smooth scaling blends neighbouring pixels. In a flat picture
    // the blend has to give back the same colour exactly.
    const QImage small = decoded->image.scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (const QPoint at : {QPoint(0, 0), QPoint(13, 13), QPoint(27, 20)})
        EXPECT_EQ(small.pixelColor(at), QColor(230, 90, 30)) << at.x() << "," << at.y();
}

} // namespace

} // namespace tarvolin
