/*
 * Shows one server emoji's picture as a small fixed-size widget, whose static paint() can also
 * draw without an instance. The drawing is left to paintEmojiPicture(), and the shared
 * PictureCache signals when a repaint is due.
 */
#include "ui/expressions/emoji_image.h"

#include "ui/common/emoji_picture.h"
#include "ui/common/picture_cache.h"

#include <QPainter>

#include <cmath>

namespace tarvolin {

EmojiImage::EmojiImage(QString url, QString name, qreal size, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_name(std::move(name)), m_size(size)
{
    // Rounded up so a fractional size is not clipped: 22.5 gives a 23 pixel widget, while
    // paintEvent() still draws into a 22.5 square.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAccessibleName(u':' + m_name + u':');
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        // The signal comes for other addresses too; those leave this widget alone.
        if (address == m_url)
            update();
    });
}

QSize EmojiImage::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void EmojiImage::paint(QPainter *painter, const QRectF &box, const QString &url, const QString &name,
                       const QWidget *context)
{
    paintEmojiPicture(painter, box, url, name, context);
}

void EmojiImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(&painter, QRectF(0, 0, m_size, m_size), m_url, m_name, this);
}

} // namespace tarvolin
