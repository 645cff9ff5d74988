// FittedView: a picked picture as it will look once uploaded: the square the user cut from its
// first frame, filling a square of the given side.
#pragma once

#include "ui/common/fitted.h"

#include <QWidget>

class QPainter;

class FittedView : public QWidget
{
    Q_OBJECT

public:
    FittedView(Fitted fitted, int side, QWidget *parent = nullptr);

    // Draws the square (x, y) to (x + size, y + size) of the picture into `box`.
    static void paintPart(QPainter &painter, const QImage &picture, const Crop &crop, const QRectF &box);

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fitted m_fitted;
    int m_side;
};
