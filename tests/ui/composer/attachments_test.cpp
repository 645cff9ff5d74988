/*
 * Exercises the way files and pictures reach a message: telling a picture's kind from its leading
 * bytes, naming and converting clipboard pictures, queuing within the size and count limits, and
 * previewing a queued file on its chip. Pictures are built in memory by two helpers, so the
 * picture and chip tests need nothing on disk. The queue tests drive a live composer sitting in
 * channel 101 and read the result from its model: the uploads and one optional error text. Tables
 * supply the rows for the kind checks and the limit checks.
 */
#include "ui/composer/composer_fixture.h"

#include "state/store/place.h"
#include "ui/composer/attachments.h"
#include "ui/composer/file_chip.h"

#include "support/named_cases.h"
#include "ui/shown_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QImageWriter>
#include <QTemporaryDir>

namespace tarvolin {

namespace {

// The buffer is opened over the local array, so the writer fills that array directly and it holds
// the complete encoded file on return.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A new QImage has undefined pixels, so the fill is what makes the tests repeatable. ARGB32 keeps
// the alpha of the colour; callers pass RGB32 where the target, such as JPEG, has none.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

struct KindRow {
    const char *name;
    QByteArray bytes;
    // Empty when the bytes must not be recognised as a picture.
    std::optional<QString> kind;
};

// Lengths are given where zero bytes must survive, because a QByteArray made from a plain C string
// ends at the first zero. The cut-short rows stop one byte early, 7 of 8 for PNG and 11 of 12 for
// WebP, and the WAVE row shows that a RIFF start alone is not enough.
const KindRow kKinds[] = {
    {"png", QByteArray("\x89PNG\r\n\x1a\n", 8) + "rest", QStringLiteral("png")},
    {"jpg", QByteArray("\xff\xd8\xff\xe0", 4), QStringLiteral("jpg")},
    {"gif87", "GIF87a", QStringLiteral("gif")},
    {"webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), QStringLiteral("webp")},
    {"riff_not_webp", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), std::nullopt},
    {"png_cut_short", QByteArray("\x89PNG\r\n\x1a", 7), std::nullopt},
    {"webp_cut_short", QByteArray("RIFF\x10\0\0\0WEB", 11), std::nullopt},
    {"empty", "", std::nullopt},
    {"bmp", "BM\x36\0\0\0", std::nullopt},
};

class PictureKinds : public testing::TestWithParam<KindRow> {};

TEST_P(PictureKinds, ComeFromTheFirstBytesAlone)
{
    EXPECT_EQ(pictureKind(GetParam().bytes), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Attachments, PictureKinds, testing::ValuesIn(kKinds), CaseName());

TEST(PastedPictures, KeepKnownKindsAndTurnOthersIntoOpaquePng)
{
    // Single-digit parts prove the zero padding: 9:05:07 has to appear as 090507 in the name.
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 5, 7));
    const QByteArray jpeg = encoded(filled(4, 4, Qt::red, QImage::Format_RGB32), "jpeg");
    const std::optional<PastedPicture> asIs = pastedPicture(jpeg, at);
    ASSERT_TRUE(asIs);
    EXPECT_EQ(asIs->name, "screenshot-20260301-090507.jpg");
    // Equal bytes mean the JPEG was passed through; encoding it again would lose quality.
    EXPECT_EQ(asIs->bytes, jpeg);

    // A bitmap whose alpha bytes are all 0 comes out fully opaque.
    const QByteArray bmp = encoded(filled(3, 2, QColor(10, 20, 30, 0)), "bmp");
    const std::optional<PastedPicture> converted = pastedPicture(bmp, at);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->name, "screenshot-20260301-090507.png");
    EXPECT_EQ(pictureKind(converted->bytes), "png");
    const QImage back = QImage::fromData(converted->bytes).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back.size(), QSize(3, 2));
    // Coordinates start at 0, so (2, 1) is the last pixel of the 3 by 2 picture.
    EXPECT_EQ(qAlpha(back.pixel(2, 1)), 255);

    EXPECT_FALSE(pastedPicture("not a picture", at));
    // A header that promises more than 4096 pixels a side is never decoded.
    EXPECT_FALSE(pastedPicture(encoded(filled(4097, 1, Qt::blue), "bmp"), at));
    // One side over the limit is enough, even at a height of 1. The next check shows that 4096
    // itself is still accepted.
    EXPECT_FALSE(decodePicture(encoded(filled(4097, 1, Qt::blue), "png")));
    EXPECT_TRUE(decodePicture(encoded(filled(4096, 1, Qt::blue), "png")));
    // Nor is a file over 8 MiB, whatever its header says.
    const QByteArray tiny = encoded(filled(2, 2, Qt::blue), "png");
    // Zeros after the end of a valid PNG change only its length, so the total lands exactly on the
    // limit here and one byte past it below. The picture is the same both times, which leaves size
    // as the only reason for refusal.
    EXPECT_TRUE(decodePicture(tiny + QByteArray(kPictureBytesLimit - tiny.size(), 0)));
    EXPECT_FALSE(decodePicture(tiny + QByteArray(kPictureBytesLimit - tiny.size() + 1, 0)));
}

// Both separators count on whatever platform runs the test, and the last one of either kind
// decides. A name with no separator comes back whole.
TEST(FileNames, AreTheBaseNameOnEitherSeparator)
{
    EXPECT_EQ(fileBaseName(QStringLiteral("C:\\Users\\me\\shot.png")), "shot.png");
    EXPECT_EQ(fileBaseName(QStringLiteral("/home/me/notes.txt")), "notes.txt");
    EXPECT_EQ(fileBaseName(QStringLiteral("C:\\mixed/dir\\a.gif")), "a.gif");
    EXPECT_EQ(fileBaseName(QStringLiteral("plain")), "plain");
}

// ---- queuing ----

struct QueueRow {
    const char *name;
    int queued;                    // files already in the composer
    QList<qint64> sizes;           // of the uploads handed over, named f0, f1, ...
    QStringList tooBig;            // refused before reading
    // Tells the model that the caller stopped reading with files left over.
    bool more;
    // Includes the ones queued beforehand.
    int after;                     // files queued afterwards
    QString error;                 // "" for none
};

// In last_too_big_is_named, f0 and f2 are refused, the 5-byte f1 is queued, and the error names
// f2. In count_wins_over_size, two of the three small files fill the places left by 8, and the
// count message replaces the size one. In more_left_unread, 8 + 2 fits exactly, so only the flag
// can cause the error.
const QueueRow kQueues[] = {
    {"at_the_limit", 0, {kMaxFileBytes}, {}, false, 1, ""},
    {"one_byte_over", 0, {kMaxFileBytes + 1}, {}, false, 0, "f0 is over 25 MB."},
    {"last_too_big_is_named", 0, {kMaxFileBytes + 1, 5, kMaxFileBytes + 1}, {}, false, 1, "f2 is over 25 MB."},
    {"refused_while_reading", 0, {5}, {"huge.bin"}, false, 1, "huge.bin is over 25 MB."},
    {"count_wins_over_size", 8, {kMaxFileBytes + 1, 5, 5, 5}, {}, false, 10, "At most 10 files in a message."},
    {"more_left_unread", 8, {5, 5}, {}, true, 10, "At most 10 files in a message."},
    {"cancelled_picker_clears", 0, {}, {}, false, 0, ""},
};

// WithParamInterface adds the parameter without a second testing::Test base. The TEST_F cases on
// this class have no parameter and must not call GetParam.
class ComposerQueue : public ComposerFixture, public testing::WithParamInterface<QueueRow> {};

TEST_P(ComposerQueue, TakesWhatFitsAndSaysWhy)
{
    const QueueRow &row = GetParam();
    const QString here = QStringLiteral("101");
    for (int i = 0; i < row.queued; ++i)
        model().addUploads({Upload(QStringLiteral("q%1").arg(i), "x")}, here);
    // Every row starts with an error showing, so a row that expects none proves that the call
    // clears it.
    model().addUploads({}, here, {QStringLiteral("old.bin")});   // an old error line
    QList<Upload> uploads;
    for (int i = 0; i < row.sizes.size(); ++i)
        uploads.append(Upload(QStringLiteral("f%1").arg(i), QByteArray(row.sizes[i], 'a')));
    model().addUploads(uploads, here, row.tooBig, row.more);
    EXPECT_EQ(model().uploads().size(), row.after);
    EXPECT_EQ(model().error().value_or(QString()), row.error);
    EXPECT_EQ(composer->statusText(), row.error);
}

INSTANTIATE_TEST_SUITE_P(Composer, ComposerQueue, testing::ValuesIn(kQueues), CaseName());

// Eight queued files leave room for two of the five, and they are taken in the order picked.
TEST_F(ComposerQueue, PickingFiveWithEightQueuedReadsOnlyTwo)
{
    QTemporaryDir files;
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        // The QFile closes at the end of each pass, which flushes its content before the composer
        // reads it.
        QFile file(files.filePath(QStringLiteral("p%1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
        paths.append(file.fileName());
    }
    for (int i = 0; i < 8; ++i)
        model().addUploads({Upload(QStringLiteral("q%1").arg(i), "x")}, QStringLiteral("101"));
    composer->addFiles(paths);
    ASSERT_EQ(model().uploads().size(), 10);
    EXPECT_EQ(model().uploads()[8].filename(), "p0.txt");
    EXPECT_EQ(model().uploads()[9].filename(), "p1.txt");
    EXPECT_EQ(model().error(), "At most 10 files in a message.");
    // A file that has gone by now is left out; the other files come through.
    model().removeUpload(9);
    // Index 9 went first so that 8 still pointed at p0.txt; the eight original files remain.
    model().removeUpload(8);
    composer->addFiles({files.filePath("gone.txt"), paths[4]});
    ASSERT_EQ(model().uploads().size(), 9);
    EXPECT_EQ(model().uploads()[8].filename(), "p4.txt");
}

TEST_F(ComposerQueue, FilesForAnotherChannelAreDropped)
{
    model().addUploads({Upload(QStringLiteral("a"), "x")}, QStringLiteral("102"));
    EXPECT_TRUE(model().uploads().isEmpty());
}

TEST_F(ComposerQueue, StayingBringsTheFilesBackInTheirChannel)
{
    // Queues three files, switches channel and waits for the question. The queue must be empty at
    // once, before any answer is given. Returns null if no dialog appeared.
    const auto leaveWithFiles = [&] {
        model().addUploads({Upload(QStringLiteral("a"), "1"), Upload(QStringLiteral("b"), "2"),
                            Upload(QStringLiteral("c"), "3")},
                           QStringLiteral("101"));
        store->place().openChannel("102");
        EXPECT_TRUE(model().uploads().isEmpty());
        QDialog *asked = nullptr;
        waitUntil([&] { return (asked = shownDialog()) != nullptr; });
        return asked;
    };
    type("words");
    QDialog *dialog = leaveWithFiles();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "The files will not come with you");
    EXPECT_EQ(dialog->findChild<QLabel *>("filesLeftBody")->text(),
              "The text stays as a draft, the 3 files in the field do not.");
    QTest::mouseClick(dialog->findChild<QPushButton *>("stay"), Qt::LeftButton);
    // The way back to channel 101 may take a few event loop turns, so it is waited for before the
    // files and text are checked.
    ASSERT_TRUE(waitUntil([&] { return store->place().channelId() == u"101"; }));
    EXPECT_EQ(model().uploads().size(), 3);
    EXPECT_EQ(text(), "words");                // from the draft

    // Going without them: the new channel starts without files, and they are gone.
    dialog = leaveWithFiles();
    ASSERT_TRUE(dialog);
    // Closing the dialog by rejecting it counts as going, not as staying.
    dialog->reject();
    settle();
    EXPECT_EQ(store->place().channelId(), "102");
    EXPECT_TRUE(model().uploads().isEmpty());
    // Returning shows that the files were dropped, not kept aside for channel 101.
    store->place().openChannel("101");
    EXPECT_TRUE(model().uploads().isEmpty());
}

TEST_F(ComposerQueue, CtrlVPastesAPictureAsAFileElseTheText)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), encoded(filled(2, 2, Qt::red), "png"));
    // The clipboard takes ownership of the mime data, so nothing here deletes it.
    clipboard->setMimeData(picture);
    field().setFocus();
    QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(model().uploads().size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^screenshot-\\d{8}-\\d{6}\\.png$"))
                    .match(model().uploads().first().filename()).hasMatch())
        << model().uploads().first().filename().toStdString();

    // A picture the platform decoded itself, with no alpha of its own, becomes opaque PNG.
    auto *bitmap = new QMimeData;
    // Sets a decoded image instead of encoded bytes, with alpha 0 in every pixel.
    bitmap->setImageData(filled(3, 3, QColor(1, 2, 3, 0)));
    clipboard->setMimeData(bitmap);
    QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(model().uploads().size(), 2);
    const QImage opaque = QImage::fromData(model().uploads().last().bytes());
    EXPECT_EQ(qAlpha(opaque.pixel(1, 1)), 255);

    // Replaces the whole clipboard content, so no picture is left to win over the text and the
    // queue stays at two.
    clipboard->setText(QStringLiteral("pasted words"));
    QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "pasted words");
    EXPECT_EQ(model().uploads().size(), 2);
}

// The ending decides, in either case of letters: real PNG bytes named notes.txt still get an icon,
// while broken.png counts as a picture but has a null preview.
TEST(FileChips, PreviewPicturesByTheirEnding)
{
    const QByteArray png = encoded(filled(120, 60, Qt::green), "png");
    FileChip upper(Upload(QStringLiteral("PHOTO.JPEG"), encoded(filled(120, 60, Qt::green, QImage::Format_RGB32), "jpeg")),
                   QStringLiteral("Remove the file"), [] {});
    EXPECT_FALSE(upper.showsIcon());
    EXPECT_FALSE(upper.preview().isNull());
    // The source is 120 pixels wide, so the preview must have been scaled down.
    EXPECT_LE(upper.preview().width(), 80);
    FileChip text(Upload(QStringLiteral("notes.txt"), png), QStringLiteral("Remove the file"), [] {});
    EXPECT_TRUE(text.showsIcon());
    FileChip broken(Upload(QStringLiteral("broken.png"), "nope"), QStringLiteral("Remove the file"), [] {});
    EXPECT_FALSE(broken.showsIcon());
    EXPECT_TRUE(broken.preview().isNull());
}

} // namespace

} // namespace tarvolin
