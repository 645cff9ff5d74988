// Where the floating profile card stands beside the element that opened it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarvolin {

namespace beside {

// The most room a card may take in an area of `area`: 8 free on every side.
QSize roomIn(QSize area);

// The card's top-left corner for a card of `card` (already within roomIn) in `area`. Beside:
// right of the anchor, else left of it when it would cross the right edge, its top level with
// the anchor's. Above: its bottom 8 above the anchor, left edges aligned. Always 8 from every
// edge.
QPoint place(QRect anchor, bool above, QSize area, QSize card);

}  // namespace beside

} // namespace tarvolin
