#include "ui/common/surface_fill.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

#include <QWidget>

namespace tarvolin {

SurfaceFill::SurfaceFill(QWidget *panel) : QObject(panel), m_panel(panel)
{
    panel->setAutoFillBackground(true);
    fill();
    panel->installEventFilter(this);
}

bool SurfaceFill::eventFilter(QObject *watched, QEvent *event)
{
    // Setting the same fill again sends no further change, so this does not recurse.
    if (watched == m_panel && isThemeChange(event))
        fill();
    return false;
}

void SurfaceFill::fill()
{
    QPalette colours = m_panel->palette();
    colours.setColor(QPalette::Window, TarvolinTheme::paletteOf(m_panel).surface);
    m_panel->setPalette(colours);
}

} // namespace tarvolin
