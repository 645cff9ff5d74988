// FittedView: the chosen square of a fitted picture, drawn into a size × size box as a preview;
// the caller rounds or clips it.
#pragma once

#include "ui/common/fitted.h"

#include <QWidget>

class QPainter;

namespace tarvolin {

class FittedView : public QWidget
{
    Q_OBJECT

public:
    FittedView(Fitted fitted, int size, QWidget *parent = nullptr);

    // Draws the `part` (source pixels) of `image` over the whole `box`.
    static void paintPart(QPainter *painter, const QRectF &box, const QImage &image, const QRectF &part);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fitted m_fitted;
    int m_size;
};

} // namespace tarvolin
