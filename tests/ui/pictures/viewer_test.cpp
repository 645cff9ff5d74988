// The picture viewer: the box a picture gets, zooming and stepping by keys, buttons and double
// clicks, and loading the shown picture from the fake backend.
#include "ui/pictures/image_viewer.h"
#include "ui/pictures/viewer_zoom.h"

#include "support/fake_backend.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolin {

namespace {

struct BoxCase
{
    const char *name;
    QSizeF area;
    // Empty when the attachment does not state its size; the same goes for the height.
    std::optional<qint64> width;
    std::optional<qint64> height;
    QSizeF expected;
};

// The margin of 32 leaves 968×768. For 4000×3000 the width is the tighter side: 968 / 4000 =
// 0.242, and 3000 * 0.242 = 726. For 1000×4000 it is the height: 768 / 4000 = 0.192, so 192 wide.
// An area of 20 less 32 would be negative and gives an empty box.
const BoxCase kBoxes[] = {
    {"large_picture_fits_the_area_less_32", {1000, 800}, 4000, 3000, {968, 726}},
    {"small_picture_keeps_its_size", {1000, 800}, 200, 100, {200, 100}},
    {"tall_picture_fits_the_height", {1000, 800}, 1000, 4000, {192, 768}},
    {"unknown_size_is_four_to_three", {1000, 800}, std::nullopt, std::nullopt, {968, 726}},
    {"no_room_at_all", {20, 20}, 100, 100, {0, 0}},
};

class ViewerBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(ViewerBoxes, KeepTheProportionsAndNeverEnlarge)
{
    const BoxCase &row = GetParam();
    const QSizeF box = pictureBox(row.area, row.width, row.height);
    EXPECT_NEAR(box.width(), row.expected.width(), 0.5);
    EXPECT_NEAR(box.height(), row.expected.height(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Viewer, ViewerBoxes, testing::ValuesIn(kBoxes), CaseName());

TEST(PictureViewer, ZoomingAboutAPointKeepsItInPlace)
{
    ViewerZoom zoom;
    // Scaling by 2 about (100, 50) maps p to 2p - (100, 50), so that point maps to itself.
    zoom.zoomTo(2, QPointF(100, 50));
    EXPECT_EQ(zoom.transform().map(QPointF(100, 50)), QPointF(100, 50));
    // 20 is held at the upper limit of 8. The 0.5 below is held at 1, where the shift must vanish
    // too, or the picture would rest off its centre.
    zoom.zoomTo(20, QPointF(300, 200));
    EXPECT_DOUBLE_EQ(zoom.scale(), 8);
    zoom.zoomTo(0.5, QPointF(10, 10));
    EXPECT_TRUE(zoom.isIdentity());
}

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

class ViewerFixture : public testing::Test
{
protected:
    ViewerFixture()
    {
        backend.on("GET", "/a.png", FakeReply::raw(200, png({400, 300}), "image/png"));
        // The reply succeeds and claims to be a PNG, so the failure can come from the decoding
        // alone.
        backend.on("GET", "/broken.png", FakeReply::raw(200, "not a picture", "image/png"));
        window.resize(1100, 800);
        window.show();
    }
    // The default size is that of the picture served at /a.png. The file size of 524288 bytes is
    // 512 * 1024, shown as 512 KB.
    Attachment picture(const char *id, const char *path, std::optional<qint64> width = 400,
                       std::optional<qint64> height = 300)
    {
        return Attachment{.id = id, .filename = QString(id) + ".png", .contentType = "image/png",
                          .url = backend.baseUrl().toString() + path, .size = 524288,
                          .width = width, .height = height};
    }
    ImageViewer *open(QList<Attachment> attachments, int start = 0)
    {
        // The viewer is a child of the window, which deletes it if it is still there when the
        // fixture ends.
        auto *viewer = new ImageViewer(std::move(attachments), start, &window);
        viewer->show();
        viewer->setFocus();
        return viewer;
    }

    // Declared before the window and so destroyed after it: viewers that go with the window still
    // have their backend.
    FakeBackend backend;
    QWidget window;
};

TEST_F(ViewerFixture, KeysAndButtonsZoomWithinOneToEight)
{
    ImageViewer *viewer = open({picture("1", "/a.png")});
    EXPECT_EQ(viewer->percentText(), "100%");
    EXPECT_FALSE(viewer->zoomOutButton()->isEnabled());
    EXPECT_FALSE(viewer->percentButton()->isEnabled());
    // Twelve presses are more than it takes to reach 8, so the last of them check that the zoom
    // stays there.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(viewer, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(viewer->zoom().scale(), 8);
    EXPECT_FALSE(viewer->zoomInButton()->isEnabled());
    QTest::keyClick(viewer, Qt::Key_0);
    EXPECT_TRUE(viewer->zoom().isIdentity());
    // From 1.1 the minus key lands exactly at 1, centred again.
    viewer->zoomTo(1.1, QPointF(30, 40));
    QTest::keyClick(viewer, Qt::Key_Minus);
    EXPECT_TRUE(viewer->zoom().isIdentity());
    // A double click switches between 2.5 and 1, so the second one returns to the start.
    QTest::mouseDClick(viewer->area(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(viewer->percentText(), "250%");
    QTest::mouseDClick(viewer->area(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(viewer->percentText(), "100%");
}

TEST_F(ViewerFixture, SteppingStopsAtTheEndsAndResetsTheZoom)
{
    ImageViewer *viewer = open({picture("1", "/a.png"), picture("2", "/a.png"), picture("3", "/a.png")});
    EXPECT_EQ(viewer->detailsLine(), "400×300 · 512 KB · 1 / 3");
    EXPECT_TRUE(viewer->previousButton()->isHidden());
    // At the first picture Left does nothing; it does not wrap round to the last.
    QTest::keyClick(viewer, Qt::Key_Left);
    EXPECT_EQ(viewer->at(), 0);
    // Zooms in first, so that the identity after the step shows a reset and not an untouched zoom.
    viewer->zoomTo(3);
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_EQ(viewer->at(), 1);
    EXPECT_TRUE(viewer->zoom().isIdentity());
    viewer->nextButton()->click();
    EXPECT_EQ(viewer->at(), 2);
    EXPECT_TRUE(viewer->nextButton()->isHidden());
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_EQ(viewer->at(), 2);
}

TEST_F(ViewerFixture, OnePictureWithoutSizeShowsItsFileSizeAlone)
{
    ImageViewer *viewer = open({picture("1", "/a.png", std::nullopt, std::nullopt)});
    EXPECT_EQ(viewer->detailsLine(), "512 KB");
    const QRectF box = viewer->pictureRect();
    // With no size stated the box falls back to four to three.
    EXPECT_NEAR(box.width() / box.height(), 4.0 / 3.0, 0.01);
    // The widget that holds the stepping button is hidden as a whole, since there is nowhere to
    // step to. The details line drops its count for the same reason.
    EXPECT_TRUE(viewer->previousButton()->parentWidget()->isHidden());
}

TEST_F(ViewerFixture, APictureThatDoesNotDecodeSaysSo)
{
    ImageViewer *viewer = open({picture("1", "/a.png"), picture("2", "/broken.png")});
    // The first picture must have arrived before the step away, or there would be nothing to keep
    // for the way back.
    ASSERT_TRUE(waitUntil([&] { return viewer->load() == ImageViewer::Load::Shown; }));
    // go() takes a step and not an index, so go(-1) from the second picture returns to the first.
    viewer->go(1);
    ASSERT_TRUE(waitUntil([&] { return viewer->load() == ImageViewer::Load::Failed; }));
    viewer->go(-1);
    EXPECT_EQ(viewer->load(), ImageViewer::Load::Shown);   // kept, not fetched again
    EXPECT_EQ(backend.requestsTo("GET", "/a.png").size(), 1);
}

TEST_F(ViewerFixture, EscapeAndAClickBesideThePictureClose)
{
    // A QPointer, because closing may delete the viewer; the checks accept a deleted viewer as
    // well as a hidden one.
    QPointer<ImageViewer> viewer = open({picture("1", "/a.png")});
    QTest::mouseClick(viewer->area(), Qt::LeftButton, {}, viewer->pictureRect().center().toPoint());
    EXPECT_TRUE(viewer && viewer->isVisible());
    QTest::mouseClick(viewer->area(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(!viewer || !viewer->isVisible());
    QPointer<ImageViewer> second = open({picture("1", "/a.png")});
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_TRUE(!second || !second->isVisible());
}

TEST(PictureViewer, TheGalleryIsTheMessagesPicturesInOrder)
{
    const QList<Attachment> all{
        {.id = "1", .contentType = "image/png"}, {.id = "2", .contentType = "application/zip"},
        {.id = "3", .contentType = "image/webp"}};
    // The archive is left out, so the place is counted among the pictures: id 3 is third in the
    // message but at index 1 here.
    const auto [pictures, at] = galleryOf(all, "3");
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[1].id, "3");
    EXPECT_EQ(at, 1);
    const auto [alone, first] = galleryOf({{.id = "9", .contentType = "image/bmp"}}, "9");
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(first, 0);
}

} // namespace

} // namespace tarvolin
