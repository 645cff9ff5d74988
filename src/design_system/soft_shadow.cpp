/*
 * Imitates a blur by filling a stack of ever smaller rounded shapes, each of them faint, whose
 * overlap is strongest next to the panel.
 */
#include "design_system/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

void paintSoftShadow(QPainter &painter, const QRectF &panel, qreal radius, const QColor &colour,
                     int spread, int offsetY)
{
    if (spread <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = panel.translated(0, offsetY);
    // Each ring covers the ones inside it: the strengths add up toward the panel.
    const qreal step = colour.alphaF() / spread;
    for (int ring = spread; ring > 0; --ring) {
        // With a spread of 4 the outermost ring gets 1 - 4/5 = 0.2 and the innermost 0.8; squared,
        // they take 0.04 and 0.64 of a step.
        const qreal fade = 1.0 - qreal(ring) / (spread + 1);
        QColor tone = colour;
        tone.setAlphaF(step * fade * fade);
        painter.setBrush(tone);
        QPainterPath path;
        path.addRoundedRect(base.adjusted(-ring, -ring, ring, ring), radius + ring, radius + ring);
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace tarvolin
