// A panel filled with the theme's surface keeps that fill through theme changes.
#include "ui/common/surface_fill.h"

#include "design_system/theme.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

TEST(SurfaceFill, FollowsTheThemeAndTakesOnlyTheFillFromIt)
{
    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false);
    QWidget panel;
    new SurfaceFill(&panel);
    panel.show();
    EXPECT_TRUE(panel.autoFillBackground());
    const QColor darkSurface = TarvolinTheme::palette(Brightness::Dark, {}).surface;
    EXPECT_EQ(panel.palette().color(QPalette::Window), darkSurface);

    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        TarvolinTheme::apply(TarvolinTheme::build(brightness), false);
        EXPECT_EQ(panel.palette().color(QPalette::Window),
                  TarvolinTheme::palette(brightness, {}).surface);
        // The rest of the panel's colours still come from the theme in force.
        EXPECT_EQ(panel.palette().color(QPalette::WindowText),
                  QApplication::palette().color(QPalette::WindowText));
    }
    EXPECT_NE(TarvolinTheme::palette(Brightness::Light, {}).surface, darkSurface);
}

}  // namespace

} // namespace tarvolin
