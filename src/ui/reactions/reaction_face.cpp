#include "ui/reactions/reaction_face.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"

#include <QPainter>

namespace tarvolin {

namespace {

// The picture address of a server emoji key; empty for a Unicode emoji or an unknown one.
QString emojiPicture(const QString &key, const Expressions &expressions)
{
    const qsizetype colon = key.lastIndexOf(u':');
    if (colon < 0)
        return {};
    const ServerEmoji *emoji = expressions.emoji(QStringView(key).mid(colon + 1));
    return emoji ? emoji->url : QString();
}

} // namespace

ReactionFace::ReactionFace(QString key, Expressions expressions, int size, QWidget *parent)
    : QWidget(parent), m_key(std::move(key)), m_expressions(std::move(expressions)), m_size(size)
{
    setFixedSize(size, size);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

void ReactionFace::paint(QPainter *painter, const QRectF &box, const QString &key,
                         const Expressions &expressions, const QWidget *context)
{
    const QString picture = emojiPicture(key, expressions);
    if (!picture.isEmpty()) {
        const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
        const QPixmap face = PictureCache::of().picture(picture, (box.size() * ratio).toSize());
        if (!face.isNull())
            painter->drawPixmap(box, face, QRectF(face.rect()));
        return;
    }
    // A server emoji that is not known draws its name; a Unicode emoji itself.
    const qsizetype colon = key.indexOf(u':');
    QFont font = painter->font();
    font.setPixelSize(int(box.height() * (colon < 0 ? 0.8 : 0.45)));
    painter->save();
    painter->setFont(font);
    painter->setPen(TarvolinTheme::paletteOf(context).text);
    painter->drawText(box, Qt::AlignCenter, colon < 0 ? key : key.left(colon));
    painter->restore();
}

void ReactionFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(&painter, QRectF(rect()), m_key, m_expressions, this);
}

} // namespace tarvolin
