// Whether an event tells a widget that the theme in force changed: installing a theme changes the
// application's palette and style sheet, and a widget may learn of it by either.
#pragma once

#include <QEvent>

namespace tarvolin {

inline bool isThemeChange(const QEvent *event)
{
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
}

} // namespace tarvolin
