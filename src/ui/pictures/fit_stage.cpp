/*
 * Lets the user place a picture behind a fixed frame and draws the result. Drag, wheel, pinch,
 * double click and keys change the shared FitFrame and then call changed(), which repaints and
 * emits moved(). paintEvent() keeps no position of its own: it works out from the FitFrame's cut
 * where the whole picture must lie. The FitFrame is held by reference, so it has to outlive the
 * widget.
 */
#include "ui/pictures/fit_stage.h"

#include "l10n/l10n.h"
#include "ui/pictures/pictures_metrics.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

using namespace pictures_metrics;

FitStage::FitStage(FitFrame &frame, FitShape shape, qreal margin, qreal radius, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_shape(shape), m_margin(margin), m_radius(radius)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    grabGesture(Qt::PinchGesture);
    setAccessibleName(L10n::of().picturePositionArrowsMoveIt());
}

void FitStage::setImage(const QImage &image)
{
    m_image = image;
    update();
}

// The margin is taken off both ends of the shorter side: 400×300 with a margin of 0.1 gives 300 ×
// 0.8 = 240, which frameRect() centres at (80, 30).
qreal FitStage::frameSide() const
{
    return std::min(width(), height()) * (1 - 2 * m_margin);
}

QRectF FitStage::frameRect() const
{
    const qreal side = frameSide();
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

void FitStage::changed()
{
    update();
    Q_EMIT moved();
}

void FitStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath stage;
    stage.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(stage);
    painter.fillPath(stage, QColor::fromRgba(stageBackground));
    const QRectF frame = frameRect();
    const QRectF cut = m_frame.cut();
    if (!m_image.isNull() && cut.width() > 0) {
        // k is screen pixels per picture pixel, and the whole picture is placed so that the cut
        // lands on the frame: a 240 px frame at left 80 over a cut 480 wide at left 100 gives k =
        // 0.5 and a target left of 80 − 50 = 30.
        const qreal k = frame.width() / cut.width();
        const QRectF target(frame.left() - cut.left() * k, frame.top() - cut.top() * k,
                            m_image.width() * k, m_image.height() * k);
        painter.drawImage(target, m_image);
    }
    QPainterPath shape;
    switch (m_shape) {
    case FitShape::Circle:
        shape.addEllipse(frame);
        break;
    case FitShape::Rounded:
        shape.addRoundedRect(frame, frame.width() * roundedCorner, frame.width() * roundedCorner);
        break;
    case FitShape::Square:
        shape.addRect(frame);
        break;
    }
    QPainterPath outside;
    outside.addPath(stage);
    outside.addPath(shape);
    // Inside the shape both paths overlap, so odd-even leaves it unfilled and only the surround is
    // dimmed.
    outside.setFillRule(Qt::OddEvenFill);
    painter.fillPath(outside, QColor::fromRgba(outsideFrame));
    painter.strokePath(shape, QPen(QColor::fromRgba(frameStroke), frameStrokeWidth));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), tokens::thickLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    }
}

void FitStage::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
    setFocus();
}

void FitStage::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF delta = event->position() - m_dragFrom;
    // Starting again from here makes each delta the step since the last move; 24 px on a 240 px
    // frame is a move of 0.1.
    m_dragFrom = event->position();
    m_frame.move(delta / frameSide());
    changed();
}

void FitStage::mouseDoubleClickEvent(QMouseEvent *)
{
    m_frame.reset();
    changed();
}

void FitStage::wheelEvent(QWheelEvent *event)
{
    // Wheel down (towards the user) zooms out; anything else, a sideways scroll included, zooms in.
    m_frame.setZoom(m_frame.zoom() * (event->angleDelta().y() < 0 ? wheelOut : wheelIn));
    changed();
    event->accept();
}

void FitStage::keyPressEvent(QKeyEvent *event)
{
    QPointF move;
    std::optional<qreal> zoom;
    switch (event->key()) {
    // The signs are those of a drag the other way: with a positive keyStep, Left moves the picture
    // as a drag to the right does, so the frame travels left over it.
    case Qt::Key_Left:
        move = {keyStep, 0};
        break;
    case Qt::Key_Right:
        move = {-keyStep, 0};
        break;
    case Qt::Key_Up:
        move = {0, keyStep};
        break;
    case Qt::Key_Down:
        move = {0, -keyStep};
        break;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        zoom = m_frame.zoom() + keyZoom;
        break;
    case Qt::Key_Minus:
        zoom = m_frame.zoom() - keyZoom;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (zoom)
        m_frame.setZoom(*zoom);
    else
        m_frame.move(move);
    changed();
    event->accept();
}

bool FitStage::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            // Two fingers: the zoom follows the spread from where it began, the picture the
            // fingers' centre.
            if (pinch->state() == Qt::GestureStarted)
                m_zoomAtStart = m_frame.zoom();
            // totalScaleFactor() counts from the gesture's start, so it multiplies the stored
            // zoom: 1.5 × 1.2 = 1.8. Applied to the current zoom it would compound at each update.
            m_frame.setZoom(m_zoomAtStart * pinch->totalScaleFactor());
            m_frame.move((pinch->centerPoint() - pinch->lastCenterPoint()) / frameSide());
            changed();
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Here value() is the change since the last event, so the current zoom is the base: 2
            // with 0.05 gives 2.1.
            m_frame.setZoom(m_frame.zoom() * (1 + gesture->value()));
            changed();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace tarvolin
