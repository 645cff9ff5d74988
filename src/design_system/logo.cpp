/*
 * Paints the mark on a rounded tile and moves between states made of a side length and a share of
 * the active fill. A setter records the goal at once, then one 0-to-1 animation blends from what
 * was shown toward that goal. The widget's fixed size changes with each step, so a layout around
 * it moves along.
 */
#include "design_system/logo.h"

#include "design_system/icon.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolin {

TarvolinLogo::TarvolinLogo(int size, bool active, QWidget *parent)
    : QWidget(parent),
      m_size(size),
      m_active(active),
      m_shownSize(size),
      m_shownActiveness(active ? 1.0 : 0.0),
      m_change(new QVariantAnimation(this))
{
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    // From 40 to 64, a t of 0.25 shows 46.
    connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        setShown(m_fromSize + (m_size - m_fromSize) * t,
             m_fromActiveness + ((m_active ? 1.0 : 0.0) - m_fromActiveness) * t);
    });
    setFixedSize(size, size);
}

void TarvolinLogo::setLogoSize(int size)
{
    if (size != m_size)
        animateTo(size, m_active);
}

void TarvolinLogo::setActive(bool active)
{
    if (active != m_active)
        animateTo(m_size, active);
}

QSize TarvolinLogo::sizeHint() const
{
    const int side = int(std::lround(m_shownSize));
    return {side, side};
}

void TarvolinLogo::animateTo(int size, bool active)
{
    // Stopping first and starting from the shown values lets a change interrupt another without a
    // jump. The goal must be stored before start, because the steps read it.
    m_change->stop();
    m_fromSize = m_shownSize;
    m_fromActiveness = m_shownActiveness;
    m_size = size;
    m_active = active;
    const int duration = motion::duration(tokens::logoChangeMs);
    // With motion reduced the goal is shown directly and the animation stays stopped.
    if (duration == 0) {
        setShown(size, active ? 1.0 : 0.0);
        return;
    }
    m_change->setDuration(duration);
    m_change->start();
}

void TarvolinLogo::setShown(qreal size, qreal activeness)
{
    m_shownSize = size;
    m_shownActiveness = activeness;
    const int side = int(std::lround(size));
    setFixedSize(side, side);
    update();
}

void TarvolinLogo::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    const qreal radius = tokens::logoRadius * tile.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(palette.surfaceRaised, palette.accentSoft, m_shownActiveness));
    painter.drawRoundedRect(tile, radius, radius);

    const int markSide = int(std::lround(tokens::logoMark * tile.width()));
    const QPixmap mark = TarvolinIcon::pixmap(QStringLiteral("mark"), markSide,
                                              m_active ? palette.accentText : palette.textSecondary,
                                              devicePixelRatioF());
    if (!mark.isNull()) {
        // Centres the mark: 24 pixels in a tile of 40 start at 8. Without a mark the tile is drawn
        // alone.
        const QPointF corner = tile.center() - QPointF(markSide / 2.0, markSide / 2.0);
        painter.drawPixmap(corner, mark);
    }
}

} // namespace tarvolin
