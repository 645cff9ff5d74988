/*
 * Paints a filled disc, an avatar centred on it and an SVG frame stretched over the whole square,
 * in that order. The constructor fixes the widget's size from the avatar's size and paintEvent
 * works out the same side again, so both must keep using framedSide. The widget repaints when the
 * picture cache settles the avatar's own address.
 */
#include "ui/profiles/framed_avatar.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"
#include "ui/profiles/look_reading.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace tarvolin {

FramedAvatar::FramedAvatar(AvatarLook avatar, std::optional<QString> frame, QColor ringColour, QWidget *parent)
    : QWidget(parent), m_avatar(std::move(avatar)), m_frame(std::move(frame)), m_ringColour(ringColour)
{
    m_avatar.ring = QColor();
    // Rounded up to whole pixels, so that the fractional side used in painting still fits inside
    // the widget.
    const int side = int(std::ceil(look_reading::framedSide(m_avatar.size)));
    setFixedSize(side, side);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address == m_avatar.picture)
            update();
    });
}

QString FramedAvatar::frameShown() const
{
    const std::optional<QString> file = look_reading::frameFileOf(m_frame);
    // The disk is asked on each call, so a known frame whose picture is missing counts as none and
    // paintEvent draws only the avatar.
    return file && QFileInfo::exists(*file) ? *file : QString();
}

QSize FramedAvatar::sizeHint() const
{
    return size();
}

void FramedAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    const qreal side = look_reading::framedSide(m_avatar.size);
    const QPointF centre(side / 2, side / 2);
    const qreal disc = look_reading::ringDisc(m_avatar.size);
    p.setPen(Qt::NoPen);
    p.setBrush(m_ringColour);
    p.drawEllipse(centre, disc / 2, disc / 2);
    const qreal inset = (side - m_avatar.size) / 2;
    Avatar::paint(&p, QPointF(inset, inset), m_avatar, TarvolinTheme::paletteOf(this), PictureCache::of());
    const QString frame = frameShown();
    if (!frame.isEmpty()) {
        QSvgRenderer renderer(frame);
        renderer.render(&p, QRectF(0, 0, side, side));
    }
}

} // namespace tarvolin
