// The picture fit dialog: the frame's geometry and crop, what the dialog offers for each kind of
// picture, and the decoding that refuses pictures too large to be decoded safely.
#include "ui/pictures/fit_dialog.h"
#include "ui/pictures/fit_frame.h"
#include "ui/pictures/fit_kinds.h"
#include "ui/pictures/fit_stage.h"
#include "ui/common/safe_picture.h"
#include "ui/pictures/warn_note.h"
#include "ui/common/modal_layer.h"

#include "l10n/l10n.h"
#include "support/made_gifs.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace tarvolin {

namespace {

// Must work without an application object: the kDecodes table calls it during static
// initialisation, before main runs. The pixels are one flat colour, since the tests look at sizes
// and bytes and not at the content.
QByteArray encoded(QSize size, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes;
}

// A two-frame GIF written by hand: the toolkit writes no animations.
QByteArray twoFrameGif()
{
    const unsigned char frame[] = {0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
                                   0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00,
                                   0x02, 0x02, 0x44, 0x01, 0x00};
    // The lengths are given explicitly because the literals contain zero bytes, at which a plain C
    // string would end.
    QByteArray gif("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    for (int i = 0; i < 2; ++i)
        gif.append(reinterpret_cast<const char *>(frame), sizeof frame);
    gif.append(';');
    return gif;
}

struct CropCase
{
    const char *name;
    QSize picture;
    std::function<void(FitFrame &)> act;
    // Left, top and side of the square, in pixels of the picture itself.
    Crop expected;
};

// At rest the side is the shorter edge, centred: for 1000×600 that is 600 at x = (1000 - 600) / 2
// = 200. Zoom divides the side, so zoom 2 gives 300 at (350, 150). Offsets are fractions of the
// frame: a third of 600 is 200 pixels, exactly the room to the left edge. A positive offset moves
// the picture right and so the crop left. For the one-pixel picture, 1 / 4 would round to nothing,
// and the side is held at 1.
const CropCase kCrops[] = {
    {"square_at_rest", {512, 512}, [](FitFrame &) {}, {0, 0, 512}},
    {"wide_at_rest_centres", {1000, 600}, [](FitFrame &) {}, {200, 0, 600}},
    {"zoom_two", {1000, 600}, [](FitFrame &f) { f.setZoom(2); }, {350, 150, 300}},
    {"left_edge_at_a_third", {1000, 600}, [](FitFrame &f) { f.move({1.0 / 3, 0}); }, {0, 0, 600}},
    // At zoom 1 the vertical offset of a wide picture cannot move at all.
    {"no_vertical_room_at_zoom_one", {1000, 600}, [](FitFrame &f) { f.move({0, 0.5}); }, {200, 0, 600}},
    {"horizontal_stops_at_a_third", {1000, 600}, [](FitFrame &f) { f.move({-5, 0}); }, {400, 0, 600}},
    {"zoom_stops_at_four", {1000, 600}, [](FitFrame &f) { f.setZoom(9); }, {425, 225, 150}},
    {"zoom_stops_at_one", {1000, 600}, [](FitFrame &f) { f.setZoom(0.2); }, {200, 0, 600}},
    // Zooming out from a displaced frame keeps it inside the picture.
    {"zooming_out_clamps_the_offset", {1000, 600},
     [](FitFrame &f) {
         // At zoom 4 there is room to move both ways. Back at zoom 1 the vertical room is gone, so
         // y returns to 0, while x stays pushed against the left edge.
         f.setZoom(4);
         f.move({3, 3});
         f.setZoom(1);
     },
     {0, 0, 600}},
    // Rounding at the far edge never leaves the picture.
    {"rounding_near_the_edge_stays_inside", {1001, 601},
     [](FitFrame &f) {
         // The side is 601 / 3 = 200.33, rounded to 200. The far corner is 1001 - 200.33 = 800.67
         // and 601 - 200.33 = 400.67, rounded to 801 and 401. The sums 801 + 200 and 401 + 200
         // just meet the picture's edges.
         f.setZoom(3);
         f.move({-10, -10});
     },
     {801, 401, 200}},
    {"one_pixel_picture", {1, 1}, [](FitFrame &f) { f.setZoom(4); }, {0, 0, 1}},
};

class FitCrops : public testing::TestWithParam<CropCase> {};

TEST_P(FitCrops, RoundAndClampInsideThePicture)
{
    const CropCase &row = GetParam();
    FitFrame frame(row.picture);
    row.act(frame);
    const Crop crop = frame.crop();
    EXPECT_EQ(crop.x, row.expected.x);
    EXPECT_EQ(crop.y, row.expected.y);
    EXPECT_EQ(crop.size, row.expected.size);
    // Checked apart from the expected numbers, so that a wrong row in the table cannot approve a
    // crop reaching outside the picture.
    EXPECT_LE(crop.x + crop.size, row.picture.width());
    EXPECT_LE(crop.y + crop.size, row.picture.height());
    EXPECT_GE(crop.size, 1);
}

INSTANTIATE_TEST_SUITE_P(Fit, FitCrops, testing::ValuesIn(kCrops), CaseName());

TEST(PictureFit, EveryInputZoomsWithinItsBounds)
{
    const QByteArray bytes = encoded({400, 300});
    FitDialog dialog(bytes, *decodePicture(bytes), FitKind::Avatar, false);
    dialog.show();
    FitStage *stage = dialog.stage();
    // Forty presses go well past the limit in either direction, so what is checked is the stop and
    // not the size of a step.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(stage, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(dialog.frame().zoom(), 4);
    EXPECT_TRUE(dialog.resetButton()->isEnabled());
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(stage, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(dialog.frame().zoom(), 1);
    // A sideways scroll zooms in.
    QWheelEvent sideways(QPointF(10, 10), stage->mapToGlobal(QPointF(10, 10)), {}, QPoint(120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A delta of 120 is one notch of a usual wheel. The zoom was left at exactly 1, so one notch
    // in gives 1.08.
    QApplication::sendEvent(stage, &sideways);
    EXPECT_NEAR(dialog.frame().zoom(), 1.08, 1e-9);
    // A second notch in makes room for the one out. From a single notch, 1.08 * 0.92 = 0.9936
    // would be stopped at 1 and the factor for zooming out could not be seen.
    QApplication::sendEvent(stage, &sideways);
    QWheelEvent down(QPointF(10, 10), stage->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(stage, &down);
    EXPECT_NEAR(dialog.frame().zoom(), 1.08 * 1.08 * 0.92, 1e-9);
    // Left adds to the horizontal offset, the direction that takes the crop towards the picture's
    // left edge. The zoom is still about 1.07 here.
    QTest::keyClick(stage, Qt::Key_Left);
    EXPECT_NEAR(dialog.frame().offset().x(), 0.02, 1e-9);
    // A double click undoes the zoom and the offset together, and the reset button is then
    // disabled because nothing is left to reset.
    QTest::mouseDClick(stage, Qt::LeftButton);
    EXPECT_TRUE(dialog.frame().isReset());
    EXPECT_FALSE(dialog.resetButton()->isEnabled());
}

struct OfferCase
{
    const char *name;
    FitKind kind;
    QSize picture;
    bool narrow;
    const char *left;
    const char *done;
    const char *soft;   // the warning's text; null for none
};

// The shorter side decides softness: an avatar of 127×400 is soft and one of 128×400 is not. With
// a warning, the avatar and server icon rows offer another file on the left, while a sticker keeps
// Back. Narrow dialogs show no warning even at 100×100, so the left button stays Cancel for the
// avatar, and its right one says Done instead of Apply.
const OfferCase kOffers[] = {
    {"soft_avatar_offers_another_file", FitKind::Avatar, {100, 100}, false, "Another file", "Apply",
     "The picture is 100×100: in the profile it will look soft. Keep it or pick a bigger file."},
    {"avatar_of_127_is_soft", FitKind::Avatar, {127, 400}, false, "Another file", "Apply",
     "The picture is 127×400: in the profile it will look soft. Keep it or pick a bigger file."},
    {"avatar_of_128_is_not", FitKind::Avatar, {128, 400}, false, "Cancel", "Apply", nullptr},
    {"emoji_is_never_soft", FitKind::Emoji, {100, 100}, false, "Back", "Next", nullptr},
    {"soft_sticker_keeps_back", FitKind::Sticker, {150, 150}, false, "Back", "Next",
     "The picture is 150×150: in the chat it will look soft. Keep it or pick a bigger file."},
    {"server_icon_names_its_card", FitKind::ServerIcon, {64, 64}, false, "Another file", "Apply",
     "The picture is 64×64: on the big server card it will look soft. Keep it or pick a bigger file."},
    {"narrow_avatar_says_done", FitKind::Avatar, {100, 100}, true, "Cancel", "Done", nullptr},
    {"narrow_sticker_says_next", FitKind::Sticker, {100, 100}, true, "Back", "Next", nullptr},
};

class FitOffers : public testing::TestWithParam<OfferCase> {};

TEST_P(FitOffers, FollowTheKindAndTheSize)
{
    const OfferCase &row = GetParam();
    const QByteArray bytes = encoded(row.picture);
    FitDialog dialog(bytes, *decodePicture(bytes), row.kind, row.narrow);
    EXPECT_EQ(dialog.leftButton()->text(), row.left);
    EXPECT_EQ(dialog.doneButton()->text(), row.done);
    // A null text means that the note must not exist at all, not merely be hidden.
    if (row.soft) {
        ASSERT_NE(dialog.softNote(), nullptr);
        EXPECT_EQ(dialog.softNote()->text(), QString::fromUtf8(row.soft));
    } else {
        EXPECT_EQ(dialog.softNote(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Fit, FitOffers, testing::ValuesIn(kOffers), CaseName());

TEST(PictureFit, TheRussianWarningReadsAsOneSentence)
{
    // Asks for the Russian texts directly, so the test does not have to switch the language in
    // use.
    EXPECT_EQ(softText(lookupL10n(QLocale("ru")), FitKind::Sticker, 150, 150),
              "Картинка 150×150 — в переписке будет мягкой. Можно оставить или выбрать файл покрупнее.");
}

TEST(PictureFit, ApplyingGivesTheBytesUntouchedWithTheCrop)
{
    const QByteArray gif = twoFrameGif();
    const std::optional<DecodedPicture> picture = decodePicture(gif);
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(picture->animated);
    FitDialog dialog(gif, *picture, FitKind::Avatar, false);
    // The dialog is never shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the note itself was hidden.
    EXPECT_FALSE(dialog.animationNote()->isHidden());
    dialog.doneButton()->click();
    ASSERT_TRUE(dialog.fitted().has_value());
    // The file comes back byte for byte, with the crop beside it. Encoding it again after cropping
    // would risk losing the animation.
    EXPECT_EQ(dialog.fitted()->bytes, gif);
    // At rest the crop covers the whole 2×2 picture.
    EXPECT_EQ(dialog.fitted()->crop.size, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(PictureFit, BytesThatAreNoPictureOpenNoDialog)
{
    QWidget context;
    context.resize(800, 600);
    context.show();
    // The outer optional tells whether the coroutine has finished, the inner one whether it gave a
    // picture. A dialog that was refused or cancelled is thus distinct from one still open.
    std::optional<std::optional<Fitted>> outcome;
    auto run = [&]() -> QCoro::Task<> { outcome = co_await fitImage(&context, "not a picture", FitKind::Avatar); };
    auto task = run();
    // Checked without waiting: for bytes that do not decode, fitImage must finish before it ever
    // suspends.
    EXPECT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->has_value());
    EXPECT_TRUE(context.findChildren<QDialog *>().isEmpty());
}

// A small avatar brings the low-resolution warning, which makes the dialog taller than a
// 720-high window leaves room for: the panel stays inside the window and the rest scrolls.
TEST(PictureFit, ASmallPicturesWarningScrollsInALowWindow)
{
    QWidget window;
    window.resize(1100, 720);
    window.show();
    std::optional<std::optional<Fitted>> outcome;
    auto run = [&]() -> QCoro::Task<> { outcome = co_await fitImage(&window, encoded({100, 100}), FitKind::Avatar); };
    auto task = run();
    auto *layer = window.findChild<ModalLayer *>();
    ASSERT_NE(layer, nullptr);
    // Lets the pending layout run, since the heights compared below are final only after it.
    QCoreApplication::processEvents();
    auto *dialog = qobject_cast<FitDialog *>(layer->dialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->findChild<WarnNote *>()->isVisibleTo(dialog));
    // The panel keeps 24 pixels free above and below, which leaves it at most 720 - 48 = 672.
    EXPECT_LE(layer->panelRect().height(), 720 - 2 * 24);
    EXPECT_GE(layer->panelRect().top(), 24);
    const auto *scroll = layer->findChild<QScrollArea *>();
    const int needed = dialog->minimumSizeHint().height();
    // The dialog must keep at least its minimum height instead of being squeezed into the panel.
    // What does not fit in the viewport becomes the scroll bar's range, which is 0 when everything
    // fits.
    EXPECT_GE(dialog->height(), needed);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, dialog->height() - scroll->viewport()->height()));
    dialog->reject();
    // Waits for the coroutine to end before the test returns, because it writes its outcome into a
    // local of this function.
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
}

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    // The widest result wanted; 0 asks for no scaling.
    int maxWidth;
    // Empty when the bytes must be refused.
    std::optional<QSize> expected;
};

// The limit is 4096 a side, and for GIFs it covers each frame's place as well as its size: 4095 +
// 2 = 4097 is refused although the frame is tiny. Scaling keeps the aspect: 4000 to 480 is a
// factor of 0.12, and 3000 * 0.12 = 360. The row over 8 MiB is a valid small PNG padded with
// zeros, so the byte count alone must refuse it.
const DecodeCase kDecodes[] = {
    {"a_small_png", encoded({300, 200}), 0, QSize(300, 200)},
    {"4096_a_side_is_allowed", encoded({4096, 16}), 0, QSize(4096, 16)},
    {"4097_wide_is_refused", encoded({4097, 16}), 0, std::nullopt},
    {"4097_high_is_refused", encoded({16, 4097}), 0, std::nullopt},
    {"scaled_at_decode_keeping_the_aspect", encoded({4000, 3000}, "JPG"), 480, QSize(480, 360)},
    {"never_enlarged", encoded({1000, 800}), 2560, QSize(1000, 800)},
    {"over_8_mib_is_refused", encoded({16, 16}) + QByteArray(8 * 1024 * 1024, '\0'), 0, std::nullopt},
    {"not_a_picture", QByteArray("hello"), 0, std::nullopt},
    {"empty", QByteArray(), 0, std::nullopt},
    {"a_cut_png", encoded({300, 200}).left(60), 0, std::nullopt},
    {"a_gif_within_the_limit", framedGif({2, 2}, {{0, 0, 2, 2}}), 0, QSize(2, 2)},
    {"a_gif_frame_wider_than_its_empty_screen", framedGif({65535, 0}, {{0, 0, 65535, 400}}), 0, std::nullopt},
    {"a_gif_frame_larger_than_its_small_screen", framedGif({1, 1}, {{0, 0, 4097, 1}}), 0, std::nullopt},
    {"a_gif_frame_placed_past_the_limit", framedGif({2, 2}, {{0, 0, 2, 2}, {4095, 0, 2, 2}}), 0, std::nullopt},
    {"a_gif_cut_after_a_frame_size", framedGif({2, 2}, {{0, 0, 2, 2}, {0, 0, 5000, 5000}}).left(44), 0, std::nullopt},
};

class PictureDecodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(PictureDecodes, ReadTheHeaderFirst)
{
    const DecodeCase &row = GetParam();
    const std::optional<DecodedPicture> picture = decodePicture(row.bytes, row.maxWidth);
    // An assertion that ends the test, since the expected size is dereferenced below whenever a
    // picture came out.
    ASSERT_EQ(picture.has_value(), row.expected.has_value());
    if (picture) {
        EXPECT_EQ(picture->image.size(), *row.expected);
        EXPECT_FALSE(picture->animated);
    }
}

INSTANTIATE_TEST_SUITE_P(Fit, PictureDecodes, testing::ValuesIn(kDecodes), CaseName());

// A GIF whose screen says 2562 × 0: the reader reports a size that asks for no scaling, yet
// the frame it makes is 2562 wide. The width asked for still holds.
TEST(PictureDecode, AFrameOutsideItsScreenStillFitsTheWidthAsked)
{
    const QByteArray gif = QByteArray::fromHex("474946383961020a00000000002c2a0031000000080000020002038c00");
    const std::optional<DecodedPicture> picture = decodePicture(gif, 152);
    // A refusal is accepted too. What must hold is that a picture which does come out is real and
    // no wider than the 152 asked for.
    if (picture) {
        EXPECT_LE(picture->image.width(), 152);
        EXPECT_FALSE(picture->image.isNull());
    }
}

} // namespace

} // namespace tarvolin
