/*
 * Paints a row of overlapping round pictures and asks for just the room they take. The list is cut
 * once on construction; the size hint and the painting then use the same step and ring, so the two
 * must change together.
 */
#include "ui/voice_panels/avatar_faces.h"

#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/common/avatar.h"
#include "ui/common/picture_cache.h"

#include "design_system/theme.h"

#include <QPainter>

namespace tarvolin {

using namespace voice_panels_metrics;

AvatarFaces::AvatarFaces(QStringList pictures, QWidget *parent)
    : QWidget(parent), m_pictures(pictures.mid(0, facesShown))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

QSize AvatarFaces::sizeHint() const
{
    const int ringed = faceSize + 2 * faceRing;
    // Each face but the last adds one step and the last its full ringed width: three faces need 2
    // * faceStep + ringed. No faces give width 0.
    return {m_pictures.isEmpty() ? 0 : int(m_pictures.size() - 1) * faceStep + ringed, ringed};
}

void AvatarFaces::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < m_pictures.size(); ++i) {
        const QPointF at(qreal(i * faceStep), 0);
        painter.setPen(Qt::NoPen);
        // A disc in the surface colour lies under each picture; drawn left to right, it cuts a
        // ring into the face before it.
        painter.setBrush(palette.surface);
        painter.drawEllipse(QRectF(at, QSizeF(faceSize + 2 * faceRing, faceSize + 2 * faceRing)));
        Avatar::paint(&painter, at + QPointF(faceRing, faceRing),
                      {.name = QString(), .picture = m_pictures[i], .size = faceSize}, palette, PictureCache::of());
    }
}

} // namespace tarvolin
