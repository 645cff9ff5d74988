/*
 * Draws a presence mark from simple filled shapes, with the shape chosen by status. The static
 * paint() does the work for any painter and box, and the widget's paintEvent() merely calls it
 * with its own rectangle. Inner details are painted over in the surface colour, not cut out, so
 * they look like holes only on a background of that colour.
 */
#include "ui/common/status_dot.h"

#include "design_system/theme.h"
#include "ui/common/views_metrics.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

void disc(QPainter *painter, const QRectF &box, const QColor &colour)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawEllipse(box);
}

void phone(QPainter *painter, const QRectF &box, const QColor &body, const QColor &cut)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal radius = std::clamp(0.22 * w, 2.0, 4.0);
    const qreal b = std::clamp(0.2 * w, 1.5, 3.0);
    painter->setPen(Qt::NoPen);
    painter->setBrush(body);
    painter->drawRoundedRect(box, radius, radius);
    painter->setBrush(cut);
    // The screen ends 2.2 * b above the bottom, and the button is centred in that strip. For a
    // phone 11.52 by 16.8, b is 2.304 and the screen about 6.9 by 9.4.
    painter->drawRoundedRect(QRectF(box.left() + b, box.top() + b, w - 2 * b, h - 2.2 * b - b), 1, 1);
    painter->drawEllipse(QPointF(box.left() + w / 2, box.top() + h - 1.1 * b), 0.45 * b, 0.45 * b);
}

void moon(QPainter *painter, const QRectF &box, const QColor &moonColour, const QColor &cut)
{
    using namespace views_metrics;
    const qreal r = box.width() / 2;
    // Also clears the pen, which keeps the cut below free of an outline.
    disc(painter, box, moonColour);
    // Measured in radii from the box's top left corner, so the crescent keeps its shape at any
    // size.
    const QPointF centre(box.left() + moonCutCentre * r, box.top() + moonCutCentre * r);
    painter->setBrush(cut);
    painter->drawEllipse(centre, moonCut * r, moonCut * r);
}

}  // namespace

StatusDot::StatusDot(PresenceStatus status, qreal size, QWidget *parent)
    : QWidget(parent), m_status(status), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

qreal StatusDot::phoneWidth(qreal size)
{
    // Size 10 gives 7.2, raised to 8; size 16 gives 11.52; size 30 gives 21.6, lowered to 16.
    return std::clamp(size * 0.72, 8.0, 16.0);
}

qreal StatusDot::phoneHeight(qreal size)
{
    return std::clamp(size * 1.05, 12.0, 22.0);
}

QSizeF StatusDot::boxSize(PresenceStatus status, qreal size)
{
    if (status == PresenceStatus::Mobile)
        return {phoneWidth(size), phoneHeight(size)};
    return {size, size};
}

void StatusDot::paint(QPainter *painter, const QRectF &box, PresenceStatus status, qreal size,
                      const TarvolinPalette &palette)
{
    using namespace views_metrics;
    const QSizeF shape = boxSize(status, size);
    // The mark is centred but not scaled to the box, so it reaches outside a box smaller than
    // itself.
    const QRectF at(box.center() - QPointF(shape.width() / 2, shape.height() / 2), shape);
    // The painter may be the caller's, so its pen, brush and hints are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (status) {
    case PresenceStatus::Online:
        disc(painter, at, palette.success);
        break;
    case PresenceStatus::Mobile:
        phone(painter, at, palette.success, palette.surface);
        break;
    case PresenceStatus::Idle:
        moon(painter, at, palette.warning, palette.surface);
        break;
    case PresenceStatus::Busy: {
        disc(painter, at, palette.dangerStrong);
        const QSizeF bar(busyBarWidth * size, busyBarHeight * size);
        painter->setBrush(palette.surface);
        painter->drawRect(QRectF(at.center() - QPointF(bar.width() / 2, bar.height() / 2), bar));
        break;
    }
    case PresenceStatus::Invisible:
    case PresenceStatus::Offline: {
        const qreal line = offlineRing * size;
        painter->setPen(QPen(palette.textMuted, line));
        painter->setBrush(Qt::NoBrush);
        // Drawn half a line further in, so the outer edge of the ring matches that of a filled
        // disc.
        painter->drawEllipse(at.adjusted(line / 2, line / 2, -line / 2, -line / 2));
        break;
    }
    }
    painter->restore();
}

QSize StatusDot::sizeHint() const
{
    const QSizeF box = boxSize(m_status, m_size);
    // Rounded up so that a fractional mark is not clipped: a phone at size 16 asks for 12 by 17.
    return {std::max(1, int(std::ceil(box.width()))), std::max(1, int(std::ceil(box.height())))};
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, rect(), m_status, m_size, TarvolinTheme::paletteOf(this));
}

} // namespace tarvolin
