// Where the soundboard popup stands above the control that opened it, clamped to the window.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace tarvolin {

struct SoundboardPopupGeometry
{
    int left = 0;
    int bottom = 0;       // the popup's bottom edge, above the anchor
    int maxHeight = 0;    // its content's height is held below this
    int arrowX = 0;       // the anchor's centre, where the arrow points

    // The popup's rectangle for a content of `height`.
    QRect rect(int height) const;

    // `anchor` in window coordinates; `roomTop` the top of the voice room page it lies in, if any.
    static SoundboardPopupGeometry of(QSize window, QRect anchor, std::optional<int> roomTop);
};

} // namespace tarvolin
