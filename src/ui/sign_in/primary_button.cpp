/*
 * Draws a turning arc over a push button while it is busy. setBusy clears the visible text and
 * disables the button, and m_label keeps the label for its return. The animation only supplies an
 * angle and triggers repaints; paintEvent does the drawing.
 */
#include "ui/sign_in/primary_button.h"

#include "design_system/looks.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "ui/sign_in/sign_in_metrics.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tarvolin {

namespace {

constexpr int kArcDegrees = 270;

} // namespace

PrimaryButton::PrimaryButton(QWidget *parent)
    : QPushButton(parent), m_turn(new QVariantAnimation(this))
{
    setLook(this, looks::filled);
    m_turn->setStartValue(0);
    m_turn->setEndValue(360);
    m_turn->setDuration(sign_in_metrics::spinnerTurnMs);
    // Endless; 360 and 0 are the same angle, so the loop has no visible jump.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PrimaryButton::setLabel(const QString &label)
{
    m_label = label;
    // Set even while busy, so screen readers keep a name when the visible text is empty.
    setAccessibleName(label);
    if (!m_busy)
        setText(label);
}

void PrimaryButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? QString() : m_label);
    // With reduced motion the arc is still painted but stands still at angle 0.
    if (busy && !motion::isReduced())
        m_turn->start();
    else
        m_turn->stop();
    update();
}

void PrimaryButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_busy)
        return;
    using namespace sign_in_metrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TarvolinTheme::paletteOf(this).textDisabled, spinnerStroke,
                        Qt::SolidLine, Qt::RoundCap));
    // A pen stroke lies half outside its path, so the ring is one stroke smaller to stay within
    // the spinner size.
    const qreal side = spinner - spinnerStroke;
    const QPointF centre = QRectF(rect()).center();
    const QRectF ring(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const int start = m_turn->state() == QAbstractAnimation::Running ? m_turn->currentValue().toInt()
                                                                     : 0;
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus makes it turn
    // clockwise. At 90 degrees the start is -1440.
    painter.drawArc(ring, -start * 16, kArcDegrees * 16);
}

} // namespace tarvolin
