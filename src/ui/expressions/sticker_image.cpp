/*
 * Draws a sticker from the shared picture cache on each paint, choosing between the picture, a
 * flat block and nothing.
 */
#include "ui/expressions/sticker_image.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"

#include <QPainter>
#include <QWidget>

namespace tarvolin {

void paintStickerPicture(QPainter *painter, const QRectF &box, const QString &url, const QWidget *context)
{
    PictureCache &pictures = PictureCache::of();
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    // The cache is asked in device pixels: a 100 by 100 box at ratio 1.5 asks for 150 by 150.
    const QPixmap picture = pictures.picture(url, (box.size() * ratio).toSize());
    if (!picture.isNull())
        painter->drawPixmap(box, picture, QRectF(picture.rect()));
    else if (url.isEmpty() || pictures.hasFailed(url))
        painter->fillRect(box, TarvolinTheme::paletteOf(context).border);   // the placeholder colour
}

} // namespace tarvolin
