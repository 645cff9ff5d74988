/*
 * Counts down to a fixed time by asking the builder for a new look at construction, at each show
 * and at each timer tick. The stored look serves both the size hint and the painting, so the two
 * agree. The timer is started by the show event and stopped by the hide event.
 */
#include "ui/partners/time_left.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvolin {

TimeLeft::TimeLeft(QDateTime until, Builder builder, QWidget *parent, Clock now)
    : QWidget(parent), m_until(std::move(until)), m_builder(std::move(builder)),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &TimeLeft::refresh);
    refresh();
}

std::pair<QString, bool> TimeLeft::at(const QDateTime &until, const QDateTime &now)
{
    // A time already past counts as 0, so the text stops at "0:00". With 65,900 ms left this gives
    // 65 s and "1:05"; expired turns true once less than a whole second is left.
    const qint64 seconds = std::max<qint64>(now.msecsTo(until), 0) / 1000;
    return {QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')),
            seconds == 0};
}

void TimeLeft::refresh()
{
    const auto [text, expired] = at(m_until, m_now());
    m_look = m_builder(text, expired);
    updateGeometry();
    update();
}

QSize TimeLeft::sizeHint() const
{
    const QFontMetrics metrics(m_look.font);
    return {metrics.horizontalAdvance(m_look.text), metrics.height()};
}

void TimeLeft::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_look.font);
    painter.setPen(m_look.color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
}

void TimeLeft::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    m_tick.start();
}

void TimeLeft::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}

} // namespace tarvolin
