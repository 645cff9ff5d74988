// A soft shadow under a rounded panel, painted as a few widening rounded outlines of falling
// strength: drawn by the panel's parent, so it needs no graphics effect or see-through window.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tarvolin {

// Paints the shadow of `panel` (corners of `radius`), `spread` wide, moved down by `offsetY`.
void paintSoftShadow(QPainter &painter, const QRectF &panel, qreal radius, const QColor &colour,
                     int spread, int offsetY);

} // namespace tarvolin
