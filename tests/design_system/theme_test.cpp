// Building and applying a theme: the toolkit's colours, the app font, the looks of the common
// widgets and the cross-fade of a theme change.
#include "colour_expect.h"
#include "design_system/dark_area.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/theme_fade.h"
#include "design_system/tokens.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Builds a theme without applying it, so only the returned ThemeData is read and the application's
// colours stay as they were.
TEST(ThemeBuild, ColoursTheToolkitFromThePalette)
{
    const ThemeData theme = TarvolinTheme::build(Brightness::Dark, u"indigo");
    const TarvolinPalette &p = TarvolinPalette::indigo();
    EXPECT_EQ(theme.brightness, Brightness::Dark);
    EXPECT_TRUE(theme.palette == p);
    EXPECT_EQ(theme.colours.color(QPalette::Window), p.background);
    EXPECT_EQ(theme.colours.color(QPalette::WindowText), p.text);
    EXPECT_EQ(theme.colours.color(QPalette::Highlight), p.accent);
    EXPECT_EQ(theme.colours.color(QPalette::Disabled, QPalette::Text), p.textDisabled);
    // QFontInfo reports the font that was really matched, where QFont::family() would only repeat
    // the requested name. The check therefore also fails when the family cannot be found at run
    // time.
    EXPECT_EQ(QFontInfo(theme.font).family(), QStringLiteral("Onest"));
    EXPECT_EQ(theme.font.pixelSize(), tokens::bodyMedium.size);
}

TEST(ThemeBuild, TextScaleReachesTheFonts)
{
    // font() takes no theme and answers from the one in force, so the scaled theme has to be
    // applied before the sizes are read. The 42 pixels are 28 unscaled pixels times 1.5.
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light, {}, 1.5), false);
    EXPECT_EQ(TarvolinTheme::font(tokens::headlineSmall).pixelSize(), 42);
    EXPECT_EQ(TarvolinTheme::font(tokens::headlineSmall).weight(), QFont::DemiBold);
    // Applying again without a scale must bring the sizes back. It also keeps the 1.5 from
    // reaching later tests, as the applied theme is shared by the whole process.
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    EXPECT_EQ(TarvolinTheme::font(tokens::bodySmall).pixelSize(), 13);
}

// Puts the dark theme in force before each test. Some tests end with the light theme applied, so
// none may rely on what the one before it left.
class AppliedTheme : public testing::Test
{
protected:
    void SetUp() override { TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false); }

    // Draws the widget afresh into a picture and reads one point of it. The point is in picture
    // pixels, which match the widget's own coordinates at a device pixel ratio of 1.
    static QColor pixelAt(QWidget *widget, QPoint point)
    {
        return widget->grab().toImage().pixelColor(point);
    }
};

TEST_F(AppliedTheme, IsTheThemeInForce)
{
    EXPECT_EQ(TarvolinTheme::brightnessOf(), Brightness::Dark);
    EXPECT_TRUE(TarvolinTheme::paletteOf() == TarvolinPalette::dark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), TarvolinPalette::dark().background);
    // A named palette replaces the default of its brightness, and a widget outside any dark area
    // must answer with the theme in force.
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light, u"coralLight"), false);
    QWidget screen;
    EXPECT_TRUE(TarvolinTheme::paletteOf(&screen) == TarvolinPalette::coralLight());
    EXPECT_EQ(TarvolinTheme::brightnessOf(&screen), Brightness::Light);
}

// The voice room's area stays dark in the light theme: what stands in it, a pop-up opened from
// it included, takes the dark palette, the toolkit's colours too; what stands beside it does not.
TEST_F(AppliedTheme, ADarkAreaKeepsItsViewsDarkInTheLightTheme)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
    QWidget window;
    auto *area = new QWidget(&window);
    auto *beside = new QPushButton(QStringLiteral("Beside"), &window);
    // The area is pinned before the button and the pop-up exist, so the test covers views that are
    // added to it later.
    pinDarkArea(area);
    auto *join = new QPushButton(QStringLiteral("Join call"), area);
    // A pop-up is a window of its own, and Qt does not hand a parent's palette down to windows by
    // default. The dark colours have to reach it by way of its parent chain.
    auto *popup = new QWidget(join, Qt::Popup);
    // Qt polishes a widget at the latest when it is first shown. This pop-up never is, so the
    // polish is asked for here, before its palette is read.
    popup->ensurePolished();
    EXPECT_TRUE(TarvolinTheme::paletteOf(join) == TarvolinPalette::dark());
    EXPECT_EQ(TarvolinTheme::brightnessOf(join), Brightness::Dark);
    EXPECT_EQ(join->palette().color(QPalette::Window), TarvolinPalette::dark().background);
    EXPECT_TRUE(TarvolinTheme::paletteOf(popup) == TarvolinPalette::dark());
    EXPECT_EQ(popup->palette().color(QPalette::Window), TarvolinPalette::dark().background);
    EXPECT_TRUE(TarvolinTheme::paletteOf(beside) == TarvolinPalette::light());
}

TEST_F(AppliedTheme, FilledButtonTintsItsFillTowardTheAccent)
{
    const TarvolinPalette &p = TarvolinPalette::dark();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *enabled = new QPushButton(QStringLiteral("Save"), &window);
    auto *disabled = new QPushButton(QStringLiteral("Save"), &window);
    setLook(enabled, looks::filled);
    setLook(disabled, looks::filled);
    disabled->setEnabled(false);
    layout->addWidget(enabled);
    layout->addWidget(disabled);
    // Showing the window runs the layout, so the heights read below are the final ones.
    window.show();
    EXPECT_GE(enabled->height(), tokens::buttonMinSize);
    // Four pixels in from the left is past the side border and still short of the centred label,
    // so the point meets nothing but the fill.
    const QPoint inside(4, enabled->height() / 2);
    expectNear(pixelAt(enabled, inside), mix(p.surfaceRaised, p.accent, tokens::filledRestBlend), "rest fill");
    expectNear(pixelAt(disabled, inside), p.surfaceRaised, "disabled fill");
    // Column 0 is the border itself, where the point used above lies in the fill.
    expectNear(pixelAt(disabled, {0, disabled->height() / 2}), p.border, "disabled side");
}

TEST_F(AppliedTheme, TextFieldShowsItsErrorBorder)
{
    const TarvolinPalette &p = TarvolinPalette::dark();
    QLineEdit field;
    field.resize(200, 40);
    field.show();
    const QPoint edge(0, field.height() / 2);
    expectNear(pixelAt(&field, edge), p.outline, "border");
    // The error is set on a field already on screen, and the same point is read again. The border
    // must change without the field being built or shown anew.
    setFieldError(&field, true);
    expectNear(pixelAt(&field, edge), p.danger, "error border");
    // Eight pixels in lies past the border of the empty field. The error recolours the border
    // alone, and the fill keeps the background colour.
    expectNear(pixelAt(&field, {8, field.height() / 2}), p.background, "fill");
}

TEST_F(AppliedTheme, ChangeCrossFadesShownWindows)
{
    QWidget window;
    window.resize(120, 80);
    window.show();
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), true);
    EXPECT_EQ(window.findChildren<ThemeFade *>().size(), 1);
    // The new colours are in force at once, while the fade is still running, so code that reads
    // the palette need not wait for its end.
    EXPECT_EQ(window.palette().color(QPalette::Window), TarvolinPalette::light().background);
    // qWaitFor runs the event loop, without which the fade could neither advance nor be removed.
    // It gives up after 1000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChildren<ThemeFade *>().isEmpty(); }, 1000));

    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    EXPECT_TRUE(window.findChildren<ThemeFade *>().isEmpty());
}

}  // namespace

} // namespace tarvolin
