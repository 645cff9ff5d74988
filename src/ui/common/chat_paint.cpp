/*
 * Draws a cached picture, or a plain fill while there is none, clipped to the same rounded box.
 */
#include "ui/common/chat_paint.h"

#include "ui/common/picture_cache.h"

#include <QPainterPath>

namespace tarvolin {

void chat_paint::drawCover(QPainter *p, const QRect &box, const QString &address, PictureCache &pictures,
                           int radius, const QColor &placeholder)
{
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
    p->save();
    p->setClipPath(clip);
    // Asked for in device pixels: a 100 by 50 box at ratio 2 requests 200 by 100, which keeps it
    // sharp.
    const QPixmap picture = pictures.picture(address, (QSizeF(box.size()) * ratio).toSize());
    if (picture.isNull())
        p->fillRect(box, placeholder);
    else
        p->drawPixmap(box, picture);
    p->restore();
}

} // namespace tarvolin
