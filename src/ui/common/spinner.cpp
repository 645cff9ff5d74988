/*
 * Draws a three-quarter ring whose starting angle comes from an endlessly looping animation. Each
 * new value only requests a repaint, and paintEvent() reads the current angle and palette colour.
 */
#include "ui/common/spinner.h"

#include "design_system/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tarvolin {

namespace {

constexpr int kTurnMs = 1000;

} // namespace

Spinner::Spinner(int size, qreal stroke, QColor TarvolinPalette::*colour, QWidget *parent)
    : QWidget(parent), m_turn(new QVariantAnimation(this)), m_stroke(stroke), m_colour(colour)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(size, size);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_turn->start();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TarvolinTheme::paletteOf(this).*m_colour, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen straddles its path, so half a stroke of inset keeps the ring inside the widget.
    const qreal inset = m_stroke / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // QPainter counts in sixteenths of a degree, counter-clockwise; the minus sign makes it turn
    // clockwise, 90 degrees giving -1440.
    const int from = int(-m_turn->currentValue().toDouble() * 16);
    painter.drawArc(ring, from, 270 * 16);
}

} // namespace tarvolin
