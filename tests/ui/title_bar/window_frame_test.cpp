// The window chrome: the window buttons, the state they follow, full screen and the resize band.
#include "design_system/theme.h"
#include "support/async.h"
#include "support/named_cases.h"
#include "ui/title_bar/app_window.h"
#include "ui/title_bar/full_screen.h"
#include "ui/title_bar/resize_border.h"
#include "ui/title_bar/title_bar.h"
#include "ui/title_bar/window_frame.h"

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <QVector3D>

#include <algorithm>
#include <QSet>

#include <memory>
#include <ostream>

namespace tarvolin {

namespace {

// Where the glyph's 10 x 10 box stands inside a 46 x 30 button.
constexpr QPoint kGlyphCorner{18, 10};
// The 10 x 10 box covers pixels 18 to 27 across and 10 to 19 down, so its middle lies on the
// corner shared by four pixels; (22, 15) is one of them.
constexpr QPoint kGlyphCross{22, 15};   // where the close glyph's diagonals meet

// How far `pixel` is from every blend of `ground` with `ink`: near 0 when a glyph stroke of
// `ink`, smoothed at its edge, covers the pixel partly.
double residual(const QColor &pixel, const QColor &ground, const QColor &ink)
{
    // Colours are taken as points in RGB space and the blends of ground and ink as the line
    // between them. The pixel is projected onto that line and the distance left over is returned.
    // With ground (0, 0, 0) and ink (200, 0, 0), pixel (100, 30, 0) gives t = 0.5 and a residual
    // of 30. The two colours must differ, or the division is by zero.
    const QVector3D p(pixel.red(), pixel.green(), pixel.blue());
    const QVector3D g(ground.red(), ground.green(), ground.blue());
    const QVector3D towards = QVector3D(ink.red(), ink.green(), ink.blue()) - g;
    // The clamp keeps the nearest point between ground and full ink, so a colour beyond either end
    // counts as a miss.
    const float t = std::clamp(QVector3D::dotProduct(p - g, towards) / towards.lengthSquared(), 0.0f, 1.0f);
    return (p - (g + t * towards)).length();
}

// Whether the stroke over `ground` at `pixel` is drawn in `ink` rather than in `other`.
bool inkedWith(const QColor &pixel, const QColor &ground, const QColor &ink, const QColor &other)
{
    // The comparison is strict on purpose of the bare case: a pixel that still has the ground's
    // colour has residual 0 for both inks, so a missing stroke gives false.
    return residual(pixel, ground, ink) < residual(pixel, ground, other);
}

// Each test gets a shown window laid out as in the program, with the frame filling it. Tests act
// through real mouse events or window calls, then read the window's state and the painted pixels.
class WindowFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pixel checks compare with TarvolinPalette::dark(), so the dark theme has to be in
        // place before anything is painted.
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
        m_window = std::make_unique<QWidget>();
        m_screen = new QWidget;
        // The raw pointers own nothing: the frame belongs to m_window and the screen to the frame,
        // so destroying m_window frees all three.
        m_frame = new WindowFrame(QStringLiteral("Tarvolin"), m_screen, m_window.get());
        auto *fill = new QVBoxLayout(m_window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_frame);
        // setUpWindow() is given no window, so the window is registered first. Both steps come
        // before show(), because Qt hides a visible window whose flags change.
        AppWindow::instance().setWindow(m_window.get());
        setUpWindow();
        m_window->show();
        // A fatal failure in SetUp() makes gtest skip the test body, so no test clicks or grabs a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // The full screen state is reached through free functions and outlives the fixture, so it
        // is switched off here, while the window is still registered. The window is then
        // unregistered before m_window is destroyed, which happens after TearDown().
        setWindowFullScreen(false);
        AppWindow::instance().setWindow(nullptr);
    }

    // Finds a button by its object name. The result is null for a name no child has, and the
    // callers use it unchecked.
    QAbstractButton *button(const char *name) const
    {
        return m_frame->findChild<QAbstractButton *>(QLatin1String(name));
    }

    // The button as it stands on the title bar.
    QImage shotOf(const char *name) const
    {
        // The frame is grabbed, not the button alone, so that the bar's own colour lies behind the
        // glyph. The image is in device pixels, so the glyph constants fit it at a pixel ratio of
        // 1.
        const QAbstractButton *shown = button(name);
        return m_frame->grab(QRect(shown->mapTo(m_frame, QPoint()), shown->size())).toImage();
    }

    // The middle button shows maximize: the square's left side reaches the top of the glyph's
    // box, where the restore glyph's front square does not.
    bool showsMaximize() const
    {
        // The pixel read is (18, 11), one below the box's top left corner. Any colour other than
        // the bare bar counts as the maximize glyph's left side.
        return shotOf("maximize").pixelColor(kGlyphCorner + QPoint(0, 1)) != TarvolinPalette::dark().frame;
    }

    std::unique_ptr<QWidget> m_window;
    QWidget *m_screen = nullptr;
    WindowFrame *m_frame = nullptr;
};

// The request for 300 x 200 is raised to the minimum of 940 x 560. With the 30-pixel bar on top,
// the screen then gets (0, 30, 940, 530).
TEST_F(WindowFrameTest, SetsUpAFramelessWindowThatKeepsRoomForTheShell)
{
    EXPECT_TRUE(m_window->windowFlags() & Qt::FramelessWindowHint);
    m_window->resize(300, 200);
    EXPECT_EQ(m_window->size(), QSize(940, 560));
    EXPECT_EQ(m_frame->findChild<TitleBar *>()->height(), 30);
    EXPECT_EQ(m_screen->geometry(), QRect(0, 30, m_frame->width(), m_frame->height() - 30));
}

TEST_F(WindowFrameTest, ButtonsMinimizeMaximizeRestoreAndClose)
{
    EXPECT_TRUE(showsMaximize());
    QTest::mouseClick(button("maximize"), Qt::LeftButton);
    EXPECT_TRUE(m_window->isMaximized());
    EXPECT_FALSE(showsMaximize());

    QTest::mouseClick(button("maximize"), Qt::LeftButton);
    EXPECT_FALSE(m_window->isMaximized());
    EXPECT_TRUE(showsMaximize());

    QTest::mouseClick(button("minimize"), Qt::LeftButton);
    EXPECT_TRUE(m_window->isMinimized());
    // The minimize is undone first, so that the close button is tried on a window in its ordinary
    // state.
    AppWindow::instance().restore();

    // Closing must only hide the window. The fixture still owns it, and a window that deleted
    // itself on close would be freed twice.
    QTest::mouseClick(button("close"), Qt::LeftButton);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(WindowFrameTest, MiddleButtonFollowsTheWindowHoweverItChanges)
{
    // The point (100, 15) lies on the bar's free part, halfway down its 30 pixels.
    QTest::mouseDClick(m_frame->findChild<TitleBar *>(), Qt::LeftButton, {}, QPoint(100, 15));
    EXPECT_TRUE(m_window->isMaximized());
    EXPECT_FALSE(showsMaximize());

    m_window->showNormal();   // as the system would, by its own shortcut
    EXPECT_TRUE(showsMaximize());
    m_window->showMaximized();
    EXPECT_FALSE(showsMaximize());

    // Window events after the buttons are gone reach nobody.
    delete m_frame;
    // From here on m_frame dangles, and neither the test nor TearDown() may use it. Qt has already
    // taken the deleted child out of m_window, so it is not freed again.
    m_window->showNormal();
    EXPECT_FALSE(m_window->isMaximized());
}

TEST_F(WindowFrameTest, WithoutAWindowButtonsDoNothingAndFullScreenIsStillRecorded)
{
    // The second frame is a top-level widget of its own with no window registered behind it. The
    // fixture's window serves as the witness that nothing reaches it.
    AppWindow::instance().setWindow(nullptr);
    WindowFrame loose(QStringLiteral("Tarvolin"), new QWidget);
    loose.resize(940, 560);
    loose.show();
    for (const char *name : {"maximize", "minimize", "close"})
        QTest::mouseClick(loose.findChild<QAbstractButton *>(QLatin1String(name)), Qt::LeftButton);
    bringWindowForward();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->isMaximized() || m_window->isMinimized());

    // The state and the window are separate: the flag turns on and the frame hides its bar, while
    // m_window, no longer registered, stays as it was.
    enterFullScreen();
    EXPECT_TRUE(windowFullScreen().isOn());
    EXPECT_FALSE(loose.findChild<TitleBar *>()->isVisible());
    EXPECT_FALSE(m_window->isFullScreen());
}

TEST_F(WindowFrameTest, OnlyCloseTurnsRedOnHover)
{
    const TarvolinPalette &palette = TarvolinPalette::dark();
    // What a button must look like under the pointer: its fill, a pixel its glyph passes through,
    // and the glyph's ink there.
    struct Look {
        const char *name;
        QColor fill;
        QPoint inked;
        QColor glyph;
    };
    const Look looks[] = {
        {"minimize", palette.hover, kGlyphCorner + QPoint(5, 5), palette.text},
        {"maximize", palette.hover, kGlyphCorner + QPoint(0, 1), palette.text},
        {"close", QColor(0xE8, 0x11, 0x23), kGlyphCross, palette.white},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        QAbstractButton *hovered = button(look.name);
        QTest::mouseMove(hovered, QPoint(23, 15));
        // Hover changes when the move event is delivered, not when it is sent, so the grab has to
        // wait for it.
        ASSERT_TRUE(waitUntil([&] { return hovered->underMouse(); }));
        const QImage shot = shotOf(look.name);
        EXPECT_EQ(shot.pixelColor(2, 2), look.fill);
        // The stroke may be smoothed, so the test asks whether the pixel is nearer the hover ink
        // than the resting one, not whether it equals it.
        EXPECT_TRUE(inkedWith(shot.pixelColor(look.inked), look.fill, look.glyph, palette.textSecondary));
    }
    QTest::mouseMove(m_frame->findChild<TitleBar *>(), QPoint(100, 15));
    ASSERT_TRUE(waitUntil([&] { return !button("close")->underMouse(); }));
    EXPECT_EQ(shotOf("close").pixelColor(2, 2), palette.frame);
    // The inks swap places here: once the pointer has left, the resting colour must win over
    // white.
    EXPECT_TRUE(inkedWith(shotOf("close").pixelColor(kGlyphCross), palette.frame, palette.textSecondary, palette.white));
}

// The straight glyphs cover whole device pixels at every scale: no pixel is half inked.
TEST_F(WindowFrameTest, StraightGlyphsSitOnThePixelGrid)
{
    for (const char *name : {"minimize", "maximize"}) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(ratio));
            QAbstractButton *glyph = button(name);
            // QSize rounds when multiplied: at 1.25 the 46 x 30 button gets a 58 x 38 image.
            QImage shot(glyph->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(ratio);
            shot.fill(Qt::transparent);
            // Only DrawChildren is passed, without the window background, so every pixel the glyph
            // leaves alone keeps alpha 0.
            glyph->render(&shot, {}, {}, QWidget::DrawChildren);
            int inked = 0;
            QSet<int> rows;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const int alpha = qAlpha(shot.pixel(x, y));
                    // The assertion is fatal so that a badly placed glyph reports its first pixel
                    // and not hundreds of them.
                    ASSERT_TRUE(alpha == 0 || alpha == 255) << "half inked at " << x << "," << y;
                    if (alpha == 255) {
                        ++inked;
                        rows.insert(y);
                    }
                }
            }
            EXPECT_GT(inked, 0);
            if (std::string(name) == "minimize") {
                // The line's thickness is 1 pixel times the ratio, rounded: 1 row at 1.0 and 1.25,
                // 2 rows at 1.5 and 2.0, 3 rows at 3.0.
                EXPECT_EQ(rows.size(), std::max(1, int(std::lround(ratio))));
            }
        }
    }
}

TEST_F(WindowFrameTest, FullScreenTakesAwayTheBarAndTheResizeBand)
{
    // childAt() passes over hidden children and returns null where there is none; the cast turns
    // both cases into false.
    const auto bandAt = [this](QPoint point) { return qobject_cast<ResizeBorder *>(m_frame->childAt(point)) != nullptr; };
    EXPECT_TRUE(bandAt({3, 200}));
    EXPECT_FALSE(bandAt({100, 200}));   // inside, the screen gets the pointer

    enterFullScreen();
    EXPECT_TRUE(windowFullScreen().isOn());
    EXPECT_TRUE(m_window->isFullScreen());
    EXPECT_FALSE(m_frame->findChild<TitleBar *>()->isVisible());
    EXPECT_FALSE(bandAt({3, 200}));
    // Hiding the bar only marks the layout as stale, and the new geometry would come with a later
    // event. Activating it applies the change before the check.
    m_frame->layout()->activate();
    EXPECT_EQ(m_screen->geometry().top(), 0);

    leaveFullScreen();
    EXPECT_FALSE(windowFullScreen().isOn());
    EXPECT_FALSE(m_window->isFullScreen());
    EXPECT_TRUE(m_frame->findChild<TitleBar *>()->isVisible());
    EXPECT_TRUE(bandAt({3, 200}));

    // A maximized window has nothing to resize; its edges belong to the screen and the buttons.
    m_window->showMaximized();
    EXPECT_FALSE(bandAt({3, 200}));
}

TEST_F(WindowFrameTest, BringsAMinimizedWindowBack)
{
    m_window->showMinimized();
    bringWindowForward();
    EXPECT_FALSE(m_window->isMinimized());
    EXPECT_TRUE(m_window->isVisible());

    m_window->hide();
    bringWindowForward();
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(WindowFrameTest, ReplacingTheScreenDeletesTheOldOne)
{
    // QPointer turns null when its widget is destroyed, which lets the test tell a hidden screen
    // from a deleted one.
    QPointer<QWidget> old = m_screen;
    auto *next = new QWidget;
    m_frame->setChild(next);
    EXPECT_EQ(m_frame->child(), next);
    EXPECT_FALSE(old->isVisible());
    // The old screen goes through deleteLater(), which needs the event loop. No loop runs here, so
    // the pending deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

// One point of the window with the edges a press there would drag. Empty edges go with the plain
// arrow, both inside the bands and outside the window.
struct EdgeCase {
    const char *name;
    QPoint point;
    Qt::Edges edges;
    Qt::CursorShape cursor;
};

// A 940 x 560 window with 8-pixel bands.
const EdgeCase kEdges[] = {
    {"top_left", {0, 0}, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
    {"top_right", {939, 7}, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
    {"bottom_left", {7, 559}, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
    {"bottom_right", {932, 552}, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    {"left", {7, 300}, Qt::LeftEdge, Qt::SizeHorCursor},
    {"right", {932, 300}, Qt::RightEdge, Qt::SizeHorCursor},
    {"top", {400, 0}, Qt::TopEdge, Qt::SizeVerCursor},
    {"bottom", {400, 552}, Qt::BottomEdge, Qt::SizeVerCursor},
    {"just_inside_left", {8, 300}, {}, Qt::ArrowCursor},
    {"just_inside_right", {931, 300}, {}, Qt::ArrowCursor},
    {"just_inside_top", {400, 8}, {}, Qt::ArrowCursor},
    {"just_inside_bottom", {400, 551}, {}, Qt::ArrowCursor},
    {"outside_left", {-1, 300}, {}, Qt::ArrowCursor},
    {"outside_bottom", {400, 560}, {}, Qt::ArrowCursor},
};

class ResizeEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(ResizeEdges, PointGrabsItsEdges)
{
    // With 8-pixel bands the left one covers x 0 to 7 and the right one 932 to 939, since 940 - 8
    // = 932; the bottom one starts at y 552. Thus (932, 552) grabs two edges, while (931, 300)
    // grabs none.
    const Qt::Edges edges = resizeEdgesAt(GetParam().point, QSize(940, 560), 8);
    EXPECT_EQ(edges, GetParam().edges);
    EXPECT_EQ(resizeCursor(edges), GetParam().cursor);
}

INSTANTIATE_TEST_SUITE_P(WindowFrame, ResizeEdges, testing::ValuesIn(kEdges), CaseName());

}  // namespace

} // namespace tarvolin
