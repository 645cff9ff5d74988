/*
 * Collects placeholder shapes and paints them. A BoneCanvas subclass supplies layOut() and
 * heightFor(); shapes() runs the layout into a fresh Bones for a given size, and paintEvent()
 * hands the result to paintBones() with the theme's palette. Nothing is cached, so each paint
 * follows the current size and colours.
 */
#include "ui/skeletons/bones.h"

#include "design_system/theme.h"
#include "ui/skeletons/skeleton_metrics.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace tarvolin {

namespace {
constexpr std::array<qreal, 10> kFractions{0.72, 0.46, 0.88, 0.6, 0.34, 0.8, 0.54, 0.66, 0.4, 0.92};
}

// Index 12 wraps to entry 2, 0.88.
qreal boneFraction(int index)
{
    return kFractions[static_cast<std::size_t>(index) % kFractions.size()];
}

// Index 1 with span 80 and base 60 gives 0.46 x 80 + 60 = 96.8.
qreal variedWidth(int index, qreal span, qreal base)
{
    return boneFraction(index) * span + base;
}

void Bones::bone(const QRectF &rect)
{
    bone(rect, skeleton_metrics::boneRadius);
}

void Bones::bone(const QRectF &rect, qreal radius)
{
    m_shapes.append({rect, radius});
}

void Bones::circle(QPointF topLeft, qreal diameter)
{
    m_shapes.append({QRectF(topLeft, QSizeF(diameter, diameter)), diameter / 2});
}

void Bones::line(const QRectF &rect)
{
    m_shapes.append({rect, 0});
}

void Bones::box(const QRectF &rect, qreal radius, QColor TarvolinPalette::*fill, QColor TarvolinPalette::*outline)
{
    m_shapes.append({rect, radius, fill, outline});
}

void paintBones(QPainter &painter, const BoneShapes &shapes, const TarvolinPalette &palette)
{
    // Saved and restored so that a caller can go on drawing with its own pen and brush; an opacity
    // it has set still applies here.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const BoneShape &shape : shapes) {
        painter.setBrush(palette.*shape.fill);
        if (shape.outline) {
            painter.setPen(QPen(palette.*shape.outline, 1));
            // A pen is centred on its path, so a 1-pixel outline needs half a pixel of inset to
            // stay inside the rectangle.
            const QRectF inside = shape.rect.adjusted(0.5, 0.5, -0.5, -0.5);
            painter.drawRoundedRect(inside, shape.radius, shape.radius);
        } else {
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(shape.rect, shape.radius, shape.radius);
        }
    }
    painter.restore();
}

BoneCanvas::BoneCanvas(int naturalWidth, QWidget *parent) : QWidget(parent), m_naturalWidth(naturalWidth)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

BoneShapes BoneCanvas::shapes(QSizeF size) const
{
    Bones bones;
    layOut(bones, size);
    return bones.shapes();
}

QSize BoneCanvas::sizeHint() const
{
    return {m_naturalWidth, heightForWidth(m_naturalWidth)};
}

int BoneCanvas::heightForWidth(int width) const
{
    // Rounded up so that a fractional height does not cut the last row.
    return static_cast<int>(std::ceil(heightFor(width)));
}

void BoneCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBones(painter, shapes(size()), TarvolinTheme::paletteOf(this));
}

} // namespace tarvolin
