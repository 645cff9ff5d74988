/*
 * Paints a smooth filled circle across the widget, reading its colour through a member pointer at
 * each paint, so the palette in force then is the one used.
 */
#include "ui/common/palette_dot.h"

#include "design_system/theme.h"

#include <QPainter>

namespace tarvolin {

PaletteDot::PaletteDot(QColor TarvolinPalette::*colour, int size, QWidget *parent)
    : QWidget(parent), m_colour(colour)
{
    setFixedSize(size, size);
}

void PaletteDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(this).*m_colour);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace tarvolin
