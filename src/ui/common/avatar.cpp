/*
 * Draws an avatar as a picture or, failing that, as initials on a tint derived from the name, with
 * an optional ring and presence dot on top. The static paint does all the drawing from an
 * AvatarLook, so the widget's paintEvent and other painters, such as a chat tile, give the same
 * result. Pictures come by address from PictureCache. The widget repaints when the cache reports
 * its address as settled, which replaces the initials once a picture is there.
 */
#include "ui/common/avatar.h"

#include "design_system/graphemes.h"
#include "design_system/theme.h"
#include "ui/common/formatters.h"
#include "ui/common/initials_text.h"
#include "ui/common/picture_cache.h"
#include "ui/common/status_dot.h"
#include "ui/common/views_metrics.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>

namespace tarvolin {

Avatar::Avatar(AvatarLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The address is compared with the look held when the signal comes, so it stays right after
    // setLook. With this as the context, the connection ends with the widget.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address == m_look.picture)
            update();
    });
}

void Avatar::setLook(AvatarLook look)
{
    const bool resized = look.size != m_look.size;
    m_look = std::move(look);
    if (resized)
        updateGeometry();
    update();
}

// For two initials, "blue river" gives "BR" and the single word "blue" gives "BL"; for one, both
// give "B". Words after the second are ignored, and a blank name gives "?".
QString Avatar::initials(QStringView name, int count)
{
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = name.toString().trimmed().split(space, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (count <= 1 || words.size() == 1)
        return firstGraphemes(words.first(), std::max(count, 1)).toUpper();
    return (firstGraphemes(words.at(0), 1) + firstGraphemes(words.at(1), 1)).toUpper();
}

QColor Avatar::tintOf(const TarvolinPalette &palette, const QString &name)
{
    return tarvolin::tintOf(palette, name);
}

QString Avatar::initialsOf(const AvatarLook &look)
{
    return initials(look.name, look.roundedSquare ? 2 : 1);
}

bool Avatar::isSmallInitials(const QString &initials)
{
    return initials.size() != 1;
}

qreal Avatar::radiusOf(const AvatarLook &look)
{
    using namespace views_metrics;
    return look.size * (look.roundedSquare ? avatarSquareRadius : avatarCircleRadius);
}

void Avatar::paint(QPainter *painter, QPointF at, const AvatarLook &look,
                   const TarvolinPalette &palette, PictureCache &pictures)
{
    using namespace views_metrics;
    const qreal s = look.size;
    const QRectF box(at, QSizeF(s, s));
    const qreal radius = radiusOf(look);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    bool pictured = false;
    // A preview image wins over the picture's address. A crop without a size means the whole
    // image.
    if (look.preview && !look.preview->image.isNull()) {
        const Crop &crop = look.preview->crop;
        const QRectF part = crop.size > 0 ? QRectF(crop.x, crop.y, crop.size, crop.size)
                                          : QRectF(look.preview->image.rect());
        painter->setClipPath(shape);
        painter->drawImage(box, look.preview->image, part);
        pictured = true;
    } else if (!look.picture.isEmpty()) {
        // The cache is asked for device pixels, so that the picture stays sharp on a scaled
        // screen: a size of 18 at a ratio of 1.5 asks for 27. A null picture leaves pictured false
        // and the initials stand in.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int pixels = std::max(1, int(std::ceil(s * ratio)));
        const QPixmap picture = pictures.picture(look.picture, QSize(pixels, pixels));
        if (!picture.isNull()) {
            painter->setClipPath(shape);
            painter->drawPixmap(box, picture, QRectF(picture.rect()));
            pictured = true;
        }
    }
    // The ring and the dot must not be cut to the avatar's shape, as the dot hangs over its edge.
    painter->setClipping(false);
    if (!pictured) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tintOf(palette, look.name));
        painter->drawPath(shape);
        painter->setPen(palette.onAccentSoft);
        InitialsText::draw(painter, at, look.name, look.roundedSquare, s);
    }
    if (look.ring.isValid()) {
        painter->setPen(QPen(look.ring, ringWidth));
        painter->setBrush(Qt::NoBrush);
        // The ring is drawn inward by half its width so that it stays within the box. With a width
        // of 2, a box of 40 and a radius of 20 become 38 and 19.
        const qreal in = ringWidth / 2;
        const QRectF ringBox = box.adjusted(in, in, -in, -in);
        painter->drawRoundedRect(ringBox, std::max<qreal>(0, radius - in), std::max<qreal>(0, radius - in));
    }
    if (look.status) {
        const QRectF backingBox = statusBackingOf(look, at);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.surface);
        if (look.status == PresenceStatus::Mobile)
            painter->drawRoundedRect(backingBox, phoneBackingRadius, phoneBackingRadius);
        else
            painter->drawEllipse(backingBox);
        StatusDot::paint(painter, backingBox, *look.status, statusShare * s, palette);
    }
    painter->restore();
}

QRectF Avatar::statusBackingOf(const AvatarLook &look, QPointF at)
{
    using namespace views_metrics;
    const QSizeF dot = StatusDot::boxSize(look.status.value_or(PresenceStatus::Offline),
                                          statusShare * look.size);
    const QSizeF backing(dot.width() + 2 * statusBacking, dot.height() + 2 * statusBacking);
    // The backing is placed from its bottom right corner, which lies past the avatar by the
    // overhang. With a size of 40, an overhang of 2 and a backing of 14, it runs from 28 to 42
    // both ways.
    const QPointF corner = at + QPointF(look.size + statusOverhang, look.size + statusOverhang);
    return {corner - QPointF(backing.width(), backing.height()), backing};
}

QSize Avatar::sizeHint() const
{
    // The presence dot hangs over the edge; the widget makes room for it.
    const qreal overhang = m_look.status ? views_metrics::statusOverhang : 0;
    // Rounded up so that a fractional overhang is not cut off: 40 and 1.5 give a side of 42.
    const int side = int(std::ceil(m_look.size + overhang));
    return {side, side};
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QPointF(0, 0), m_look, TarvolinTheme::paletteOf(this), PictureCache::of());
}

} // namespace tarvolin
