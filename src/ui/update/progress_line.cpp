/*
 * Paints a rounded track with either a filled part for a known value or a segment that travels
 * across it. The animation only supplies the phase of the segment and asks for repaints;
 * paintEvent() works out the geometry from it. run() decides whether the animation is needed and
 * is called again whenever the value or the visibility changes.
 */
#include "ui/update/progress_line.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "ui/update/update_metrics.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace tarvolin {

ProgressLine::ProgressLine(QWidget *parent) : QWidget(parent), m_run(new QVariantAnimation(this))
{
    setFixedHeight(update_metrics::barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_run->setStartValue(0.0);
    m_run->setEndValue(1.0);
    m_run->setDuration(update_metrics::barRunMs);
    // A loop count of -1 repeats until stop() is called, so run() has to end it.
    m_run->setLoopCount(-1);
    connect(m_run, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ProgressLine::setValue(std::optional<double> value)
{
    m_value = value;
    run();
    update();
}

QSize ProgressLine::sizeHint() const
{
    return {100, update_metrics::barHeight};
}

// The animation runs only while the bar is visible, has no value and motion is not reduced;
// otherwise it would cause repaints for nothing.
void ProgressLine::run()
{
    const bool running = isVisible() && !m_value && !motion::isReduced();
    if (running && m_run->state() != QAbstractAnimation::Running)
        m_run->start();
    else if (!running)
        m_run->stop();
}

void ProgressLine::showEvent(QShowEvent *event)
{
    run();
    QWidget::showEvent(event);
}

void ProgressLine::hideEvent(QHideEvent *event)
{
    run();
    QWidget::hideEvent(event);
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    // The clip cuts the moving segment off at the rounded ends of the track while it enters and
    // leaves.
    painter.setClipPath(clip);
    painter.fillRect(track, palette.border);
    QRectF bar = track;
    if (m_value) {
        bar.setWidth(track.width() * std::clamp(*m_value, 0.0, 1.0));
    } else {
        const qreal share = update_metrics::barRunShare;
        // Without a running animation the segment rests at a fixed phase, so the bar still shows a
        // part filled.
        const qreal phase = m_run->state() == QAbstractAnimation::Running ? m_run->currentValue().toReal() : 0.35;
        bar.setWidth(track.width() * share);
        // The path starts and ends just outside the track. With a width of 100 and a share of 0.3,
        // the left edge goes from -30 at phase 0 to 100 at phase 1, and rests at 15.5 for phase
        // 0.35.
        bar.moveLeft((track.width() * (1 + share)) * phase - track.width() * share);
    }
    QPainterPath path;
    path.addRoundedRect(bar, radius, radius);
    painter.fillPath(path, palette.accent);
}

} // namespace tarvolin
