/*
 * Draws a reaction's face, either through the widget or through the static paint() that other
 * widgets call with their own painter. A key that serverReaction() recognises is looked up in the
 * expressions and drawn as a picture, or as its name if they lack it; another key is drawn as
 * text.
 */
#include "ui/reactions/reaction_face.h"

#include "design_system/theme.h"
#include "ui/common/emoji_picture.h"
#include "ui/common/picture_cache.h"
#include "ui/reactions/reactions_metrics.h"
#include "ui/text/emoji_forms.h"

#include <QPainter>

#include <cmath>

namespace tarvolin {

ReactionFace::ReactionFace(QString key, Expressions expressions, int size, QWidget *parent)
    : QWidget(parent), m_key(std::move(key)), m_expressions(std::move(expressions)), m_size(size)
{
    setFixedSize(size, size);
    // A picture may settle after the first paint, so each settling repaints the face.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

void ReactionFace::paint(QPainter *painter, const QRectF &box, const QString &key,
                         const Expressions &expressions, const QWidget *context)
{
    using namespace reactions_metrics;
    QFont font = painter->font();
    QString text = key;
    const std::optional<ServerReaction> server = serverReaction(key);
    if (server) {
        if (const ServerEmoji *emoji = expressions.emoji(server->id)) {
            paintEmojiPicture(painter, box, emoji->url, emoji->name, context);
            return;
        }
        // Deleted, or from another server: its name, small, whatever the size.
        font.setPixelSize(missingEmojiText);
        text = u':' + server->name + u':';
    } else {
        // The size follows the box: 18 high gives 16.2, so 16 pixels. The floor of 1 is there
        // because Qt rejects a pixel size of zero.
        font.setPixelSize(std::max(1, int(std::lround(box.height() * faceText))));
    }
    // The caller's font and pen come back afterwards, as the painter may be in the middle of a
    // larger drawing.
    painter->save();
    painter->setFont(font);
    painter->setPen(server ? TarvolinTheme::paletteOf(context).textMuted : TarvolinTheme::paletteOf(context).text);
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void ReactionFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(&painter, QRectF(rect()), m_key, m_expressions, this);
}

} // namespace tarvolin
