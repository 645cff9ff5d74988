#include "design_system/style_painting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolin {

void paintBox(QPainter *painter, const QRectF &rect, qreal radius, const QColor &fill,
              const QColor &side, int sideWidth)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QPainterPath outer;
    outer.addRoundedRect(rect, radius, radius);
    if (fill.alpha() > 0)
        painter->fillPath(outer, fill);
    if (side.isValid() && side.alpha() > 0 && sideWidth > 0) {
        // The side is the band between the box and the box inset by its width, as a style
        // sheet's border is, so a see-through side shows the fill beneath it.
        const qreal inner = std::max<qreal>(0, radius - sideWidth);
        QPainterPath band = outer;
        band.addRoundedRect(rect.adjusted(sideWidth, sideWidth, -sideWidth, -sideWidth), inner, inner);
        band.setFillRule(Qt::OddEvenFill);
        painter->fillPath(band, side);
    }
    painter->restore();
}

void paintOutlinedBox(QPainter &painter, const QRect &rect, qreal radius, const QPen &line, const QBrush &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(line);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace tarvolin
