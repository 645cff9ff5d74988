/*
 * Draws an emoji from the picture cache, leaves the box untouched while it loads, and falls back
 * to the name between colons.
 */
#include "ui/common/emoji_picture.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace tarvolin {

namespace {

constexpr qreal kFallbackTextShare = 0.4;

} // namespace

void paintEmojiPicture(QPainter *painter, const QRectF &box, const QString &url, const QString &name,
                       const QWidget *context)
{
    PictureCache &pictures = PictureCache::of();
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    const QPixmap face = pictures.picture(url, (box.size() * ratio).toSize());
    if (!face.isNull()) {
        painter->drawPixmap(box, face, QRectF(face.rect()));
        return;
    }
    // An empty address has nothing to wait for, so it goes straight to the name.
    if (!url.isEmpty() && !pictures.hasFailed(url))
        return;   // still loading
    QFont font = painter->font();
    // A box 20 high gives text of 8 pixels; the floor of 1 keeps a tiny box from asking for size
    // 0, which QFont does not accept.
    font.setPixelSize(std::max(1, int(std::lround(box.height() * kFallbackTextShare))));
    painter->save();
    // A long name would otherwise run over whatever is drawn beside the box.
    painter->setClipRect(box);
    painter->setFont(font);
    painter->setPen(TarvolinTheme::paletteOf(context).textMuted);
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, u':' + name + u':');
    painter->restore();
}

} // namespace tarvolin
