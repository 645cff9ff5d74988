// The few shapes TarvolinStyle paints its controls from: a rounded box with an optional side.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tarvolin {

// Fills `rect` with `fill` in a box of corner `radius` and lays a side `sideWidth` pixels wide
// in `side` over its edge (no side when `side` is invalid or the width is 0).
void paintBox(QPainter *painter, const QRectF &rect, qreal radius, const QColor &fill,
              const QColor &side = {}, int sideWidth = 0);

} // namespace tarvolin
