/*
 * Paints a text from a pixmap in Qt's application-wide cache, rendering and storing it on the
 * first miss. The pixmap is made at the device's pixel ratio, which is part of the key, so screens
 * of different scale do not share one.
 */
#include "ui/chat/text_pixmaps.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace tarvolin {

void text_pixmaps::drawCentred(QPainter *p, const QRect &box, const QString &text, const QFont &font,
                               const QColor &colour)
{
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("tarvolin.text/%1/%2/%3/%4x%5/%6")
                            .arg(text, font.key())
                            .arg(colour.rgba())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // A text wider than the box widens the pixmap instead of being cut: 30 in a box of 20
        // gives 32, drawn below from (20 - 32) / 2 = -6, 6 pixels left of the box.
        const QSize size(std::max(box.width(), QFontMetrics(font).horizontalAdvance(text) + 2), box.height());
        pixmap = QPixmap((QSizeF(size) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, text);
        painter.end();
        QPixmapCache::insert(key, pixmap);
    }
    const qreal width = pixmap.deviceIndependentSize().width();
    p->drawPixmap(QPointF(box.left() + std::round((box.width() - width) / 2), box.top()), pixmap);
}

} // namespace tarvolin
