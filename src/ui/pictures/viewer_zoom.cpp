/*
 * Fits a picture's box into an area and keeps the zoom as a scale with a translation. zoomTo and
 * pan change that state, reset clears it, and transform hands it out as a matrix.
 */
#include "ui/pictures/viewer_zoom.h"

#include "ui/pictures/pictures_metrics.h"

#include <algorithm>
#include <limits>

namespace tarvolin {

namespace {

constexpr qreal kUnknownWidth = 4;
constexpr qreal kUnknownHeight = 3;
constexpr qreal kNoSide = 100000;

} // namespace

QSizeF pictureBox(QSizeF area, std::optional<qint64> width, std::optional<qint64> height)
{
    const qreal aspect = qreal(width.value_or(0) > 0 ? *width : kUnknownWidth)
                         / qreal(height.value_or(0) > 0 ? *height : kUnknownHeight);
    const qreal inset = pictures_metrics::boxInset;
    const qreal boxWidth = std::max<qreal>(0, std::min(area.width() - inset, width ? qreal(*width) : kNoSide));
    const qreal boxHeight = std::max<qreal>(0, std::min(area.height() - inset, height ? qreal(*height) : kNoSide));
    if (boxHeight <= 0)
        return {0, 0};
    // A picture narrower than the room is bound by height, else by width. For 1000 x 2000 in 832 x
    // 632 the room is 800 x 600, and 0.5 < 1.33 gives 300 x 600.
    if (aspect < boxWidth / boxHeight)
        return {aspect * boxHeight, boxHeight};
    return {boxWidth, boxWidth / aspect};
}

QTransform ViewerZoom::transform() const
{
    return QTransform(m_scale, 0, 0, m_scale, m_translation.x(), m_translation.y());
}

void ViewerZoom::zoomTo(qreal scale, QPointF at)
{
    const qreal next = std::clamp(scale, kMin, kMax);
    // The exact comparison works because clamp returns kMin itself for anything at or below 1.
    if (next == 1) {
        reset();
        return;
    }
    // Undoes the current mapping before the new scale is applied. From scale 1 to 2 at x = 100,
    // the translation becomes 100 - 2 * 100 = -100.
    const QPointF under = (at - m_translation) / m_scale;
    m_translation = at - next * under;
    m_scale = next;
}

void ViewerZoom::pan(QPointF delta, QSizeF size)
{
    // The scaled area must still cover the whole area: t lies within [size - s·size, 0].
    const QPointF next = m_translation + delta;
    // The scale is at least 1, so the lower bound never exceeds 0, as std::clamp requires.
    m_translation = QPointF(std::clamp(next.x(), size.width() * (1 - m_scale), 0.0),
                            std::clamp(next.y(), size.height() * (1 - m_scale), 0.0));
}

void ViewerZoom::reset()
{
    m_scale = 1;
    m_translation = {};
}

} // namespace tarvolin
