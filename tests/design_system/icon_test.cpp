// Icons by name, tinted in one colour, and the logo tile.
#include "design_system/icon.h"
#include "design_system/logo.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Samples pixel (w/2, h/2), which for an even size lies just right of and below the true centre:
// (12, 12) in a 24 pixel picture. It counts the image's own pixels, so a pixmap made for a higher
// pixel ratio needs no conversion.
QColor centreOf(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(Icons, KnownIconTakesTheAskedColour)
{
    const QColor red(220, 30, 40);
    const QPixmap close = TarvolinIcon::pixmap(QStringLiteral("close"), 24, red);
    ASSERT_FALSE(close.isNull());
    EXPECT_EQ(close.size(), QSize(24, 24));
    // The two strokes cross in the middle; a corner stays empty.
    EXPECT_EQ(centreOf(close).rgba(), red.rgba());
    // Only the alpha is compared, since the colour stored in a fully transparent pixel carries no
    // meaning.
    EXPECT_EQ(close.toImage().pixelColor(0, 0).alpha(), 0);
}

TEST(Icons, RendersForTheScreensPixelRatio)
{
    const QPixmap sharp = TarvolinIcon::pixmap(QStringLiteral("mark"), 20, Qt::blue, 2.0);
    // QPixmap::size() counts device pixels, so 20 at ratio 2.0 gives 40. The pixmap must carry the
    // ratio as well, or it would be drawn at twice the size asked for.
    EXPECT_EQ(sharp.size(), QSize(40, 40));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(centreOf(TarvolinIcon::pixmap(QStringLiteral("mark"), 20, Qt::green)).rgba(),
              QColor(Qt::green).rgba());
}

TEST(Icons, UnknownOrStrayNamesDrawNothing)
{
    EXPECT_TRUE(TarvolinIcon::pixmap(QStringLiteral("no-such-icon"), 24, Qt::red).isNull());
    // The last part is a known icon, so a picture here would mean that path parts in a name are
    // followed.
    EXPECT_TRUE(TarvolinIcon::pixmap(QStringLiteral("../icons/close"), 24, Qt::red).isNull());
    EXPECT_TRUE(TarvolinIcon::icon(QStringLiteral("no-such-icon")).pixmap(16).isNull());
    // The widget keeps the size it was given even when its picture is null, and grab() runs its
    // painting at once to show that.
    TarvolinIcon widget(QStringLiteral("no-such-icon"), 16);
    widget.show();
    EXPECT_EQ(widget.grab().size(), QSize(16, 16));   // painted without a picture
}

TEST(Icons, ALeadingIconStandsSquareAtTheLeftWithTheGapAfterIt)
{
    QPushButton button(QStringLiteral("Copy the link to the clipboard"));
    // Taken before the icon is set, because the size hint includes the icon's box from then on.
    const int bare = button.sizeHint().width();
    TarvolinIcon::setLeadingIcon(&button, TarvolinIcon::icon(QStringLiteral("close"), Qt::red), 20);
    const QSize box = button.iconSize();
    EXPECT_EQ(box.height(), 20);
    // With the toolkit's own few pixels, the label stands the app's gap after the icon.
    EXPECT_EQ(box.width() + 4, 20 + tokens::iconLabelGap);
    EXPECT_GE(button.sizeHint().width(), bare + box.width());
    for (const qreal ratio : {1.0, 2.0}) {
        // The image is in device pixels: at ratio 2.0 the 20 pixel square fills columns 0 to 39,
        // its centre is (20, 20) and the gap starts at column 40.
        const QImage shown = button.icon().pixmap(box, ratio).toImage();
        ASSERT_EQ(shown.size(), box * ratio) << ratio;
        // The icon's strokes cross in the middle of its square; the gap holds nothing.
        EXPECT_EQ(shown.pixelColor(int(10 * ratio), int(10 * ratio)).rgba(), QColor(Qt::red).rgba()) << ratio;
        for (int x = int(20 * ratio); x < shown.width(); ++x)
            EXPECT_EQ(shown.pixelColor(x, shown.height() / 2).alpha(), 0) << ratio << " at " << x;
    }
}

TEST(Icons, WidgetTakesTheSurroundingColourWithoutItsOwn)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    // The nesting matters: plain and coloured are children of area, while outside is its sibling.
    // A colour set on area must reach plain, lose to the one coloured was given, and not leak to
    // outside.
    QWidget window;
    auto *area = new QWidget(&window);
    auto *plain = new TarvolinIcon(QStringLiteral("plus"), 24, area);
    auto *coloured = new TarvolinIcon(QStringLiteral("plus"), 24, QColor(250, 250, 0), area);
    coloured->move(30, 0);
    auto *outside = new TarvolinIcon(QStringLiteral("plus"), 24, &window);
    outside->move(0, 30);
    window.resize(60, 60);
    window.show();
    EXPECT_EQ(centreOf(plain->grab()).rgb(), TarvolinPalette::dark().text.rgb());

    TarvolinIcon::setSurroundingColour(area, QColor(10, 200, 90));
    EXPECT_EQ(centreOf(plain->grab()).rgb(), QColor(10, 200, 90).rgb());
    EXPECT_EQ(centreOf(coloured->grab()).rgb(), QColor(250, 250, 0).rgb());
    EXPECT_EQ(centreOf(outside->grab()).rgb(), TarvolinPalette::dark().text.rgb());
    // An invalid QColor takes the surrounding colour away again, so plain returns to the theme's
    // text colour.
    TarvolinIcon::setSurroundingColour(area, {});
    EXPECT_EQ(centreOf(plain->grab()).rgb(), TarvolinPalette::dark().text.rgb());
}

TEST(Icons, ActionIconFollowsTheThemeAndItsDisabledColour)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    const QIcon plus = TarvolinIcon::icon(QStringLiteral("plus"));
    EXPECT_EQ(centreOf(plus.pixmap(24)).rgb(), TarvolinPalette::light().text.rgb());
    // The disabled picture must be tinted with the palette's own colour; greying by the toolkit
    // would give another one.
    EXPECT_EQ(centreOf(plus.pixmap(QSize(24, 24), QIcon::Disabled)).rgb(),
              TarvolinPalette::light().textDisabled.rgb());
    EXPECT_EQ(centreOf(TarvolinIcon::icon(QStringLiteral("plus"), Qt::red).pixmap(24)).rgb(),
              QColor(Qt::red).rgb());
}

class Logo : public testing::Test
{
protected:
    void SetUp() override
    {
        // With reduced motion the colours read straight after setActive() are the final ones, not
        // a step of a transition.
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
        motion::setReduced(true);
    }
    // The flag outlives the fixture, so it is put back for tests that run later in the same
    // process.
    void TearDown() override { motion::setReduced(false); }

    // Inside the tile, clear of the mark and of the rounded corners.
    static QColor fillOf(TarvolinLogo &logo)
    {
        // For a 48 pixel tile this is the point (24, 4).
        return logo.grab().toImage().pixelColor(logo.width() / 2, logo.height() / 12);
    }
};

TEST_F(Logo, ActiveTileIsAccented)
{
    const TarvolinPalette &p = TarvolinPalette::dark();
    TarvolinLogo logo(48, true);
    logo.show();
    EXPECT_EQ(logo.size(), QSize(48, 48));
    EXPECT_EQ(fillOf(logo).rgb(), p.accentSoft.rgb());
    EXPECT_EQ(centreOf(logo.grab()).rgb(), p.accentText.rgb());
    logo.setActive(false);
    EXPECT_EQ(fillOf(logo).rgb(), p.surfaceRaised.rgb());
    EXPECT_EQ(centreOf(logo.grab()).rgb(), p.textSecondary.rgb());
}

TEST_F(Logo, SizeChangeAnimatesToTheNewSize)
{
    // Undoes the fixture's setting, since this test needs the animation to run.
    motion::setReduced(false);
    TarvolinLogo logo(30, true);
    logo.show();
    logo.setLogoSize(48);
    // No events have been processed since the call, so a width of 48 here would mean that the size
    // jumped. The wait below runs the event loop that lets the animation finish.
    EXPECT_LT(logo.width(), 48);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logo.size() == QSize(48, 48); }, 1000));
}

}  // namespace

} // namespace tarvolin
