/*
 * Builds themes and holds the one in force, in a function-local static that apply() writes and the
 * lookups read. build() picks a palette and derives the toolkit's colours and font from it;
 * apply() stores the result and pushes it to the application. The colour lookups ask first whether
 * the widget lies in a pinned dark area, then the stored theme, and last the toolkit's own
 * palette, so they also answer before the first apply().
 */
#include "design_system/theme.h"

#include "design_system/dark_area.h"

#include "design_system/fonts.h"
#include "design_system/focus_ring.h"
#include "design_system/tarvolin_style.h"
#include "design_system/theme_fade.h"
#include "design_system/theme_toolkit.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>
#include <vector>

namespace tarvolin {

namespace {

// Empty until the first apply(), which is why the readers below test it and carry a fallback.
std::optional<ThemeData> &inForce()
{
    static std::optional<ThemeData> theme;
    return theme;
}

// The pinned areas; asked for every palette lookup, so a set rather than a property by name.
QSet<const QObject *> &darkAreas()
{
    static QSet<const QObject *> areas;
    return areas;
}

// Lightness runs from 0 to 255 and is split in the middle: a window colour of 127 counts as dark,
// one of 128 as light.
Brightness brightnessOfColours(const QPalette &colours)
{
    return colours.color(QPalette::Window).lightness() < 128 ? Brightness::Dark : Brightness::Light;
}

}  // namespace

bool insideDarkArea(const QWidget *context)
{
    const QSet<const QObject *> &areas = darkAreas();
    if (areas.isEmpty())
        return false;
    // A null context skips the loop and counts as outside.
    for (const QWidget *widget = context; widget; widget = widget->parentWidget()) {
        // Pop-ups opened from inside the area are of it too.
        if (areas.contains(widget))
            return true;
    }
    return false;
}

const TarvolinPalette &TarvolinTheme::palette(Brightness brightness, QStringView tint)
{
    if (brightness == Brightness::Light)
        return tint == tints::coralLight ? TarvolinPalette::coralLight() : TarvolinPalette::light();
    if (tint == tints::coral)
        return TarvolinPalette::coral();
    if (tint == tints::indigo)
        return TarvolinPalette::indigo();
    return TarvolinPalette::dark();
}

ThemeData TarvolinTheme::build(Brightness brightness, QStringView tint, qreal textScale)
{
    ThemeData theme;
    theme.brightness = brightness;
    theme.palette = palette(brightness, tint);
    theme.textScale = textScale;
    theme.colours = toolkitPalette(theme.palette);
    theme.font = scaledFont(tokens::bodyMedium, textScale);
    return theme;
}

void TarvolinTheme::apply(const ThemeData &theme, bool animate)
{
    // The old look of every shown window, taken before anything changes.
    std::vector<std::pair<QPointer<QWidget>, QPixmap>> shots;
    if (animate) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                shots.emplace_back(window, window->grab());
        }
    }
    // QApplication takes ownership of the new style; a later apply() that finds it in place keeps
    // it.
    if (!qobject_cast<TarvolinStyle *>(QApplication::style()))
        QApplication::setStyle(new TarvolinStyle);
    FocusRing::instance();
    // Stored before the palette and font are set, because handlers of the change events may call
    // paletteOf() or font() and must get the new theme.
    inForce() = theme;
    QApplication::setPalette(theme.colours);
    QApplication::setFont(theme.font);
    // The toolkit tells only the widgets inside windows; shown windows take the change here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // sendEvent() delivers at once, so an event on the stack will do, and the windows have
        // handled both changes before the repolish below.
        for (const QEvent::Type type : {QEvent::ApplicationPaletteChange, QEvent::ApplicationFontChange}) {
            QEvent change(type);
            QCoreApplication::sendEvent(window, &change);
        }
    }
    // Fonts and colours set at polish follow the new theme.
    TarvolinStyle::repolishAll();
    // A window deleted while the events above were handled leaves a null QPointer and gets no
    // fade.
    for (auto &[window, shot] : shots) {
        if (window)
            ThemeFade::start(window, shot);
    }
}

const TarvolinPalette &TarvolinTheme::paletteOf(const QWidget *context)
{
    if (insideDarkArea(context))
        return TarvolinPalette::dark();
    // The reference points into the stored theme. apply() assigns over that same object, so a
    // reference kept across a theme change shows the new colours.
    if (const auto &theme = inForce())
        return theme->palette;
    return brightnessOf(context) == Brightness::Dark ? TarvolinPalette::dark()
                                                     : TarvolinPalette::light();
}

Brightness TarvolinTheme::brightnessOf(const QWidget *context)
{
    if (insideDarkArea(context))
        return Brightness::Dark;
    if (const auto &theme = inForce())
        return theme->brightness;
    return brightnessOfColours(context ? context->palette() : QApplication::palette());
}

void pinDarkArea(QWidget *area)
{
    // The set is keyed by address, so the entry has to go when the widget does; otherwise a later
    // widget at the same address would count as pinned. The handler uses the pointer only as a
    // key, as the object is already being destroyed.
    darkAreas().insert(area);
    QObject::connect(area, &QObject::destroyed, [](QObject *gone) { darkAreas().remove(gone); });
    area->setPalette(toolkitPalette(TarvolinPalette::dark()));
}

QFont TarvolinTheme::font(const tokens::TextStyle &style)
{
    const auto &theme = inForce();
    return scaledFont(style, theme ? theme->textScale : 1.0);
}

} // namespace tarvolin
