#include "ui/profiles/beside.h"

#include "ui/profiles/profiles_metrics.h"

#include <algorithm>

namespace tarvolin {

namespace beside {

using profiles_metrics::besideGap;

namespace {

// Unlike std::clamp, a card larger than the room keeps the low edge.
int clampTo(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

}  // namespace

QSize roomIn(QSize area)
{
    return {std::max(0, area.width() - 2 * besideGap), std::max(0, area.height() - 2 * besideGap)};
}

QPoint place(QRect anchor, bool above, QSize area, QSize card)
{
    const int maxX = area.width() - card.width() - besideGap;
    const int maxY = area.height() - card.height() - besideGap;
    if (above)
        return {clampTo(anchor.left(), besideGap, maxX),
                clampTo(anchor.top() - besideGap - card.height(), besideGap, maxY)};
    // QRect::right() is one short of the edge.
    int x = anchor.left() + anchor.width() + besideGap;
    if (x + card.width() > area.width() - besideGap)
        x = anchor.left() - besideGap - card.width();
    return {clampTo(x, besideGap, maxX), clampTo(anchor.top(), besideGap, maxY)};
}

}  // namespace beside

} // namespace tarvolin
