/*
 * Keeps a pointer to a palette member rather than a colour, so that each theme change can read the
 * colour afresh from the palette then in force.
 */
#include "ui/common/themed_icon.h"

#include "ui/common/theme_change.h"
#include "design_system/theme.h"

namespace tarvolin {

ThemedIcon::ThemedIcon(const QString &name, int size, QColor TarvolinPalette::*colour, QWidget *parent)
    : TarvolinIcon(name, size, TarvolinTheme::paletteOf(parent).*colour, parent), m_slot(colour)
{
}

void ThemedIcon::changeEvent(QEvent *event)
{
    if (isThemeChange(event))
        setColour(TarvolinTheme::paletteOf(this).*m_slot);
    TarvolinIcon::changeEvent(event);
}

} // namespace tarvolin
