/*
 * Maps the design palette onto the toolkit's colour roles, so that widgets drawing with QPalette
 * match those that read TarvolinPalette directly.
 */
#include "design_system/theme_toolkit.h"

namespace tarvolin {

QPalette toolkitPalette(const TarvolinPalette &p)
{
    QPalette colours;
    // QPalette::All covers the active, inactive and disabled groups, so a window that loses focus
    // keeps its colours.
    const auto set = [&colours](QPalette::ColorRole role, const QColor &colour) {
        colours.setColor(QPalette::All, role, colour);
    };
    set(QPalette::Window, p.background);
    set(QPalette::WindowText, p.text);
    set(QPalette::Base, p.background);
    set(QPalette::AlternateBase, p.surface);
    set(QPalette::ToolTipBase, p.surfaceRaised);
    set(QPalette::ToolTipText, p.text);
    set(QPalette::PlaceholderText, p.textMuted);
    set(QPalette::Text, p.text);
    set(QPalette::Button, p.control);
    set(QPalette::ButtonText, p.text);
    set(QPalette::BrightText, p.white);
    set(QPalette::Light, p.borderStrong);
    set(QPalette::Midlight, p.border);
    set(QPalette::Mid, p.border);
    set(QPalette::Dark, p.frame);
    set(QPalette::Shadow, p.shadow1);
    set(QPalette::Highlight, p.accent);
    set(QPalette::HighlightedText, p.onAccent);
    set(QPalette::Link, p.accentText);
    set(QPalette::LinkVisited, p.accentText);
    // Has to follow the calls above: setting one of these roles for all groups afterwards would
    // overwrite its disabled colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::PlaceholderText})
        colours.setColor(QPalette::Disabled, role, p.textDisabled);
    return colours;
}

} // namespace tarvolin
