/*
 * Paints a role's colour as a filled, smooth-edged disc across the whole widget, with the theme's
 * muted text colour for a role without one.
 */
#include "ui/server_settings/role_dot.h"

#include "design_system/theme.h"

#include <QPainter>

namespace tarvolin {

RoleDot::RoleDot(std::optional<qint64> color, int size, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
}

std::optional<QColor> RoleDot::colourOf(std::optional<qint64> color)
{
    if (!color)
        return std::nullopt;
    // The mask keeps the low 24 bits: 0xE0679F gives red 224, green 103, blue 159.
    return QColor::fromRgb(QRgb(*color & 0xFFFFFF));
}

void RoleDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colourOf(m_color).value_or(TarvolinTheme::paletteOf(this).textMuted));
    p.drawEllipse(rect());
}

} // namespace tarvolin
