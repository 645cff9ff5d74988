// Placeholder bones: the shapes a loading layout paints. A layout computes its shapes for a
// size; they are painted in the palette in force, so they follow theme changes.
#pragma once

#include "design_system/palette.h"

#include <QList>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tarvolin {

struct BoneShape {
    QRectF rect;
    qreal radius = 0;
    QColor TarvolinPalette::*fill = &TarvolinPalette::border;
    QColor TarvolinPalette::*outline = nullptr;   // a 1-pixel border inside the rectangle
};
using BoneShapes = QList<BoneShape>;

// The widths of bones vary by a fixed table, so that a layout always looks the same: entry
// `index` of a layout takes fraction `index` of the table (cycling every ten).
qreal boneFraction(int index);
// fraction(index) x span + base: the varied width of one bone.
qreal variedWidth(int index, qreal span, qreal base = 0);

// Collects the shapes of one layout, in painting order.
class Bones
{
public:
    void bone(const QRectF &rect);
    void bone(const QRectF &rect, qreal radius);
    void circle(QPointF topLeft, qreal diameter);
    // A 1-pixel divider, or any flat bar in the divider colour.
    void line(const QRectF &rect);
    void box(const QRectF &rect, qreal radius, QColor TarvolinPalette::*fill,
             QColor TarvolinPalette::*outline = nullptr);

    const BoneShapes &shapes() const { return m_shapes; }

private:
    BoneShapes m_shapes;
};

void paintBones(QPainter &painter, const BoneShapes &shapes, const TarvolinPalette &palette);

// BoneCanvas: one painted placeholder layout that fits itself to the width it is given.
class BoneCanvas : public QWidget
{
public:
    // The layout's shapes when the canvas is `size` large.
    BoneShapes shapes(QSizeF size) const;

    // As wide as the layout's natural width, as high as it needs there.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    BoneCanvas(int naturalWidth, QWidget *parent);

    virtual void layOut(Bones &bones, QSizeF size) const = 0;
    virtual qreal heightFor(qreal width) const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    int m_naturalWidth;
};

} // namespace tarvolin
