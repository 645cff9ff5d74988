// The stage of the fit dialog: the whole picture under the square frame, dimmed outside it, and
// every way of moving and zooming the picture (drag, wheel, pinch, double click, keys).
#pragma once

#include "ui/pictures/fit_frame.h"
#include "ui/pictures/fit_kinds.h"

#include <QImage>
#include <QWidget>

namespace tarvolin {

class FitStage : public QWidget
{
    Q_OBJECT

public:
    // `radius` rounds the stage's own corners (0 for none).
    FitStage(FitFrame &frame, FitShape shape, qreal margin, qreal radius, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    // The frame's side on screen.
    qreal frameSide() const;

Q_SIGNALS:
    // Zoom or offset changed.
    void moved();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF frameRect() const;
    void changed();

    FitFrame &m_frame;
    FitShape m_shape;
    qreal m_margin;
    qreal m_radius;
    QImage m_image;
    QPointF m_dragFrom;
    qreal m_zoomAtStart = 1;   // when the two-finger gesture began
};

} // namespace tarvolin
