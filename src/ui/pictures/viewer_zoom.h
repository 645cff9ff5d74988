// The picture viewer's geometry: the box a picture is shown in, and the zoom and pan over the
// picture area as one scale with a translation (a point p of the area is shown at s · p + t).
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <optional>

namespace tarvolin {

// The box for a picture of the given size (4 : 3 when unknown) in an area: its own proportions,
// at most its natural size and the area less 32 pixels.
QSizeF pictureBox(QSizeF area, std::optional<qint64> width, std::optional<qint64> height);

class ViewerZoom
{
public:
    static constexpr qreal kMin = 1;
    static constexpr qreal kMax = 8;

    qreal scale() const { return m_scale; }
    QPointF translation() const { return m_translation; }
    QTransform transform() const;
    bool isIdentity() const { return m_scale == 1 && m_translation.isNull(); }

    // Zooms to `scale` (clamped to [1, 8]) keeping the area point under `at` in place; at 1 the
    // view is centred and unzoomed again.
    void zoomTo(qreal scale, QPointF at);
    // Pans by `delta`, never showing beyond the edges of an area of `size`.
    void pan(QPointF delta, QSizeF size);
    void reset();

private:
    qreal m_scale = 1;
    QPointF m_translation;
};

} // namespace tarvolin
