/*
 * Computes the popup's place from the window size and the anchor: centred on the anchor, pushed in
 * at the side margins, with a fixed bottom edge from which it grows upwards.
 */
#include "ui/voice_panels/soundboard_popup_geometry.h"

#include "ui/voice_panels/voice_panels_metrics.h"

#include <algorithm>

namespace tarvolin {

// With bottom 500 and maxHeight 300, a content of 420 gets 300, from 200 down to 500.
QRect SoundboardPopupGeometry::rect(int height) const
{
    const int shown = std::min(height, maxHeight);
    return {left, bottom - shown, voice_panels_metrics::popupWidth, shown};
}

SoundboardPopupGeometry SoundboardPopupGeometry::of(QSize window, QRect anchor, std::optional<int> roomTop)
{
    using namespace voice_panels_metrics;
    // The room's header stays free above a popup opened inside the room.
    const int upper = roomTop ? *roomTop + roomHeader + popupTopMargin : popupTopMargin;
    const int centre = anchor.left() + anchor.width() / 2;
    // In a window too narrow for the popup this stays at popupMargin, since std::clamp needs its
    // upper bound not below the lower.
    const int rightmost = std::max(popupMargin, window.width() - popupWidth - popupMargin);
    SoundboardPopupGeometry geometry;
    geometry.left = std::clamp(centre - popupWidth / 2, popupMargin, rightmost);
    geometry.bottom = anchor.top() - popupAnchorGap;
    geometry.maxHeight = std::max(popupMinHeight, anchor.top() - popupAnchorGap - upper);
    geometry.arrowX = centre;
    return geometry;
}

} // namespace tarvolin
