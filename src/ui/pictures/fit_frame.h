// The geometry of the square frame of the picture fit dialog: zoom and offset over a picture of
// W × H pixels, the frame's square in source pixels and the whole-pixel crop sent to the server.
#pragma once

#include "api/models/crop.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

namespace tarvolin {

class FitFrame
{
public:
    static constexpr qreal kMinZoom = 1;
    static constexpr qreal kMaxZoom = 4;

    explicit FitFrame(QSize picture) : m_picture(picture) {}

    QSize picture() const { return m_picture; }
    qreal zoom() const { return m_zoom; }
    // The picture's displacement against the frame, in frame sides; (0, 0) centres the frame.
    QPointF offset() const { return m_offset; }
    bool isReset() const { return m_zoom == 1 && m_offset.isNull(); }

    // The frame's side in source pixels: the shorter side over the zoom.
    qreal side() const;
    // The frame's square in source pixels, before rounding.
    QRectF cut() const;
    // How far the offset may go on each axis at `zoom`, keeping the frame inside the picture.
    QPointF limit(qreal zoom) const;
    // Whole pixels, inside the picture, 1 ≤ size ≤ the shorter side.
    Crop crop() const;

    // Zooms within [1, 4] about the frame's centre, the offset clamped at the new zoom.
    void setZoom(qreal zoom);
    // Moves the picture by `delta` frame sides, clamped.
    void move(QPointF delta);
    void reset();

private:
    QPointF clamp(QPointF offset, qreal zoom) const;

    QSize m_picture;
    qreal m_zoom = 1;
    QPointF m_offset;
};

} // namespace tarvolin
