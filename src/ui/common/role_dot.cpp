/*
 * Paints a fixed-size, borderless circle in the colour that colourOf() derives from the widget's
 * own copy of the role, looking up the palette at each paint.
 */
#include "ui/common/role_dot.h"

#include "design_system/palette.h"
#include "design_system/theme.h"

#include <QPainter>

namespace tarvolin {

RoleDot::RoleDot(const Role &role, int size, QWidget *parent) : QWidget(parent), m_role(role)
{
    setFixedSize(size, size);
}

QColor RoleDot::colourOf(const Role &role, const TarvolinPalette &palette)
{
    if (!role.color)
        return palette.border;
    // Keeps the low 24 bits and forces full opacity: 0x3366CC becomes 0xFF3366CC, and a stored 0
    // gives black.
    return QColor::fromRgb(QRgb(0xff000000u | (quint32(*role.color) & 0xffffffu)));
}

void RoleDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOf(m_role, TarvolinTheme::paletteOf(this)));
    painter.drawEllipse(rect());
}

} // namespace tarvolin
