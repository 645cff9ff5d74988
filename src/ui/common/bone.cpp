/*
 * Paints a rounded bar in the palette's border colour, with its size and radius settled once in
 * the constructor.
 */
#include "ui/common/bone.h"

#include "design_system/theme.h"

#include <QPainter>

namespace tarvolin {

// A circular bone ignores `width` and `radius`: height 40 gives a 40 by 40 square with radius 20,
// which is a disc.
Bone::Bone(std::optional<int> width, int height, qreal radius, bool circular, QWidget *parent)
    : QWidget(parent), m_width(circular ? std::optional<int>(height) : width), m_height(height),
      m_radius(circular ? height / 2.0 : radius)
{
    setSizePolicy(m_width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    if (m_width)
        setFixedWidth(*m_width);
}

QSize Bone::sizeHint() const
{
    // Without a width the height serves as the preferred width, and the expanding policy lets the
    // layout stretch it.
    return {m_width.value_or(m_height), m_height};
}

void Bone::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(this).border);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace tarvolin
