/*
 * Scales a square crop of an image onto a fixed-size square widget; the drawing is a static
 * function, so it also works with any other painter and box.
 */
#include "ui/chat/fitted_view.h"

#include <QPainter>

FittedView::FittedView(Fitted fitted, int side, QWidget *parent)
    : QWidget(parent), m_fitted(std::move(fitted)), m_side(side)
{
    setFixedSize(side, side);
}

void FittedView::paintPart(QPainter &painter, const QImage &picture, const Crop &crop, const QRectF &box)
{
    // Keeps the smooth-scaling hint from leaking into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, picture, QRectF(crop.x, crop.y, crop.size, crop.size));
    painter.restore();
}

void FittedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPart(painter, m_fitted.image, m_fitted.crop, QRectF(0, 0, m_side, m_side));
}
