/*
 * Paints a band from a Look: the scene picture if the look names one that loads, otherwise a flat
 * colour, either the look's own or a tint from the name. The choice is made afresh on each paint,
 * and pictures are shared through QPixmapCache under their file name.
 */
#include "ui/profiles/profile_cover.h"

#include "design_system/theme.h"
#include "ui/common/avatar.h"
#include "ui/profiles/look_reading.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace tarvolin {

QPixmap scenePicture(const QString &file)
{
    QPixmap picture;
    // A failed load is not cached, so the next call for that file tries the disk again.
    if (!QPixmapCache::find(file, &picture) && picture.load(file))
        QPixmapCache::insert(file, picture);
    return picture;
}

ProfileCover::ProfileCover(Look look, QString name, int height, QWidget *parent)
    : QWidget(parent), m_look(std::move(look)), m_name(std::move(name))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ProfileCover::sceneShown() const
{
    const look_reading::CoverFill fill = look_reading::coverFillOf(m_look);
    return fill.scene && !scenePicture(*fill.scene).isNull() ? *fill.scene : QString();
}

QColor ProfileCover::fillShown() const
{
    const look_reading::CoverFill fill = look_reading::coverFillOf(m_look);
    return fill.colour ? *fill.colour : Avatar::tintOf(TarvolinTheme::paletteOf(this), m_name);
}

void ProfileCover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QString scene = sceneShown();
    if (scene.isEmpty()) {
        p.fillRect(rect(), fillShown());
        return;
    }
    // Scaled to cover the band and kept against its right edge, where a narrow band cuts it.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap picture = scenePicture(scene);
    const QSizeF shown = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // A 300 × 100 picture in a 200 × 100 band keeps its size and starts at x = -100, losing its
    // left part. In a 600 × 100 band it grows to 600 × 200 and starts at y = -50.
    p.drawPixmap(QRectF(QPointF(width() - shown.width(), (height() - shown.height()) / 2), shown), picture,
                 QRectF(picture.rect()));
}

} // namespace tarvolin
