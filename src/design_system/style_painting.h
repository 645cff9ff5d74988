// The few shapes TarvolinStyle paints its controls from: a rounded box with an optional side; and
// the outlined box the views paint themselves on.
#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

class QPen;

class QPainter;

namespace tarvolin {

// Fills `rect` with `fill` in a box of corner `radius` and lays a side `sideWidth` pixels wide
// in `side` over its edge (no side when `side` is invalid or the width is 0).
void paintBox(QPainter *painter, const QRectF &rect, qreal radius, const QColor &fill,
              const QColor &side = {}, int sideWidth = 0);

// A view's own box: `rect` with corner `radius`, outlined in `line` over `fill`, the outline half
// a pixel in so that a thin line falls on whole pixels. Leaves the pen and the brush set.
void paintOutlinedBox(QPainter &painter, const QRect &rect, qreal radius, const QPen &line,
                      const QBrush &fill = Qt::NoBrush);

} // namespace tarvolin
