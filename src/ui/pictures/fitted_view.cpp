/*
 * Draws the crop square of a Fitted, given in source pixels, over the widget's whole rectangle,
 * scaled smoothly.
 */
#include "ui/pictures/fitted_view.h"

#include <QPainter>

namespace tarvolin {

FittedView::FittedView(Fitted fitted, int size, QWidget *parent)
    : QWidget(parent), m_fitted(std::move(fitted)), m_size(size)
{
    setFixedSize(size, size);
}

void FittedView::paintPart(QPainter *painter, const QRectF &box, const QImage &image, const QRectF &part)
{
    // save() and restore() keep the smooth-scaling hint from leaking into a caller's painter; its
    // clip still applies.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, image, part);
    painter->restore();
}

void FittedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Crop &crop = m_fitted.crop;
    paintPart(&painter, QRectF(rect()), m_fitted.image, QRectF(crop.x, crop.y, crop.size, crop.size));
}

} // namespace tarvolin
