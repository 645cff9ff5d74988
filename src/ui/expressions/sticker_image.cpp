#include "ui/expressions/sticker_image.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"

#include <QPainter>

#include <cmath>

namespace tarvolin {

namespace {

// The largest square centred in `rect`.
QRectF squareIn(const QRectF &rect)
{
    const qreal side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

} // namespace

StickerImage::StickerImage(QString url, QString name, std::optional<qreal> size, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_size(size)
{
    setAccessibleName(name);
    if (size) {
        const int side = int(std::ceil(*size));
        setFixedSize(side, side);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address == m_url)
            update();
    });
}

QSize StickerImage::sizeHint() const
{
    const int side = m_size ? int(std::ceil(*m_size)) : 0;
    return {side, side};
}

void StickerImage::paint(QPainter *painter, const QRectF &box, const QString &url, const QWidget *context)
{
    PictureCache &pictures = PictureCache::of();
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    const QPixmap picture = pictures.picture(url, (box.size() * ratio).toSize());
    if (!picture.isNull())
        painter->drawPixmap(box, picture, QRectF(picture.rect()));
    else if (url.isEmpty() || pictures.hasFailed(url))
        painter->fillRect(box, TarvolinTheme::paletteOf(context).border);   // the placeholder colour
}

void StickerImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(&painter, m_size ? QRectF(0, 0, *m_size, *m_size) : squareIn(QRectF(rect())), m_url, this);
}

} // namespace tarvolin
