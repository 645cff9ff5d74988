/*
 * Works out which square of the source picture lies under the frame. Zoom and offset are the state
 * that changes; cut() derives the square from them in fractions of a pixel, and crop() rounds it
 * to whole pixels. setZoom() and move() pass the new offset through clamp(), which keeps the
 * square inside the picture.
 */
#include "ui/pictures/fit_frame.h"

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

qint64 rounded(qreal value)
{
    return qint64(std::round(value));   // half away from zero
}

} // namespace

qreal FitFrame::side() const
{
    return std::min(m_picture.width(), m_picture.height()) / m_zoom;
}

QRectF FitFrame::cut() const
{
    const qreal s = side();
    // A positive offset moves the picture right, so the square goes left: 800 × 600 at zoom 2 has
    // s = 300, and an x offset of 0.5 gives 400 - 300 = 100.
    const qreal left = m_picture.width() / 2.0 - (m_offset.x() + 0.5) * s;
    const qreal top = m_picture.height() / 2.0 - (m_offset.y() + 0.5) * s;
    return QRectF(left, top, s, s);
}

QPointF FitFrame::limit(qreal zoom) const
{
    const qreal shorter = std::min(m_picture.width(), m_picture.height());
    if (shorter <= 0)
        return {};
    return QPointF((m_picture.width() / shorter * zoom - 1) / 2, (m_picture.height() / shorter * zoom - 1) / 2);
}

QPointF FitFrame::clamp(QPointF offset, qreal zoom) const
{
    const QPointF most = limit(zoom);
    return QPointF(std::clamp(offset.x(), -most.x(), most.x()), std::clamp(offset.y(), -most.y(), most.y()));
}

Crop FitFrame::crop() const
{
    const qint64 shorter = std::min(m_picture.width(), m_picture.height());
    const QRectF square = cut();
    // Settled before x and y, whose upper limits depend on it, so rounding cannot push the square
    // over the edge.
    const qint64 size = std::clamp<qint64>(rounded(square.width()), 1, std::max<qint64>(1, shorter));
    return Crop{
        .x = std::clamp<qint64>(rounded(square.left()), 0, std::max<qint64>(0, m_picture.width() - size)),
        .y = std::clamp<qint64>(rounded(square.top()), 0, std::max<qint64>(0, m_picture.height() - size)),
        .size = size,
    };
}

void FitFrame::setZoom(qreal zoom)
{
    const qreal next = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Offsets count in frame sides, which shrink as the zoom grows. Scaling keeps the same point
    // centred, 0.1 at zoom 1 becoming 0.2 at zoom 2, and needs the old m_zoom.
    m_offset = clamp(m_offset * next / m_zoom, next);
    m_zoom = next;
}

void FitFrame::move(QPointF delta)
{
    m_offset = clamp(m_offset + delta, m_zoom);
}

void FitFrame::reset()
{
    m_zoom = 1;
    m_offset = {};
}

} // namespace tarvolin
