/*
 * Draws a day's online shares as a strip of hourly bars, with a selector between weekdays and
 * weekends. The constructor builds the strip and selector only when the hours are ready, and a
 * hint otherwise. Each change of day kind goes through showWeekend, which updates m_weekend and
 * lets refreshBars set every bar again from values() and marked(). Both of those read the fixed
 * m_now, so the offset and the marked hour do not move while the chart lives.
 */
#include "ui/profiles/online_chart.h"

#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/plain_tooltip.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_block.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace profiles_metrics;

namespace online_chart {

QString wordOf(qint64 value, const L10n &l10n)
{
    if (value < 25)
        return l10n.onlineRarely();
    return value < 60 ? l10n.onlineSometimes() : l10n.onlineUsually();
}

QString label(int hour, qint64 value, const L10n &l10n)
{
    return QStringLiteral("%1:00 — %2").arg(hour, 2, 10, QLatin1Char('0')).arg(wordOf(value, l10n));
}

qreal heightShare(qint64 value)
{
    // The lower bound keeps a stub of a bar visible at 0, and a value above 100 still fills just
    // the strip.
    return std::clamp(qreal(value) / 100, chartLeast, 1.0);
}

bool isWeekend(QDate day)
{
    // Qt numbers the days from Monday as 1 to Sunday as 7, so this holds for Saturday and Sunday.
    return day.dayOfWeek() >= Qt::Saturday;
}

}  // namespace online_chart

namespace {

// One hour's bar, standing on the strip's bottom edge.
class Bar : public QWidget
{
public:
    using QWidget::QWidget;

    void setValue(qint64 value, bool marked, const QString &label)
    {
        m_share = online_chart::heightShare(value);
        m_marked = marked;
        setToolTip(plainToolTip(label));
        setAccessibleName(label);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QColor colour = m_marked ? palette.success : palette.accent;
        if (!m_marked)
            colour.setAlphaF(0.45);
        const qreal height = m_share * this->height();
        const QRectF box(0, this->height() - height, width(), height);
        QPainterPath path;
        // The shape reaches one corner radius below the widget, where the clip cuts it off. The
        // bar therefore has round corners at the top and a flat foot.
        path.addRoundedRect(box.adjusted(0, 0, 0, chartBarRadius), chartBarRadius, chartBarRadius);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(rect());
        p.fillPath(path, colour);
    }

private:
    qreal m_share = chartLeast;
    bool m_marked = false;
};

// The strip the bars stand in, with its base line; lays them out side by side, 2 apart.
class Strip : public QWidget
{
public:
    using QWidget::QWidget;

    QList<QWidget *> bars;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The gaps are taken off first and the rest is shared out: 24 bars with gaps of 2 in a
        // width of 286 get (286 − 46) / 24 = 10 each. The lower bound of 1 avoids dividing by zero
        // without bars.
        const qreal width = (this->width() - chartBarGap * (bars.size() - 1)) / qreal(std::max<qsizetype>(bars.size(), 1));
        for (int i = 0; i < bars.size(); ++i) {
            // Both edges are rounded from the exact position, so rounding errors do not add up
            // along the strip.
            const int left = qRound(i * (width + chartBarGap));
            const int right = qRound(i * (width + chartBarGap) + width);
            // A bar keeps at least one pixel of width in a very narrow strip, and ends above the
            // base line so as not to cover it.
            bars[i]->setGeometry(left, 0, std::max(1, right - left), height() - tokens::thinLine);
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - tokens::thinLine, width(), tokens::thinLine), TarvolinTheme::paletteOf(this).border);
    }
};

}  // namespace

OnlineChart::OnlineChart(OnlineHours hours, QWidget *trailing, QDateTime now, QWidget *parent)
    : QWidget(parent), m_hours(std::move(hours)), m_now(std::move(now)), m_weekend(online_chart::isWeekend(m_now.date()))
{
    const L10n &l10n = L10n::of();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_hours.ready ? cardGap : showcaseGap);
    QWidget *selector = nullptr;
    if (m_hours.ready) {
        column->addWidget(makeStrip());
        auto *marks = new QHBoxLayout;
        marks->setContentsMargins(0, 0, 0, 0);
        // Marks 00, 06, 12, 18 and 24, with a stretch before each but the first, which spreads
        // them from edge to edge.
        for (int hour = 0; hour <= 24; hour += 6) {
            if (hour)
                marks->addStretch();
            marks->addWidget(new ThemedLabel(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), hourMark,
                                             &TarvolinPalette::textMuted, body));
        }
        column->addLayout(marks);
        selector = new Segments<bool>({{false, l10n.weekdays()}, {true, l10n.weekends()}}, {m_weekend},
                                      [this](const QSet<bool> &picked) { showWeekend(picked.contains(true)); });
    } else {
        column->addWidget(showcaseHint(l10n.onlineHoursNotReady(), body));
    }
    if (trailing)
        column->addWidget(trailing);
    outer->addWidget(new ShowcaseBlock(l10n.whenImOnline(), body, selector, this));
    refreshBars();
}

void OnlineChart::showWeekend(bool weekend)
{
    if (weekend == m_weekend)
        return;
    // Stored before the selector is updated, so that if the selector reports the change back, the
    // check above ends the second call.
    m_weekend = weekend;
    if (auto *selector = findChild<Segments<bool> *>())
        selector->setSelected({weekend});
    refreshBars();
}

QList<qint64> OnlineChart::values() const
{
    // The offset is in seconds, for example 7200 at UTC+2, and is the one in force at m_now.
    return m_hours.ready ? m_hours.local(m_weekend, m_now.offsetFromUtc()) : QList<qint64>{};
}

std::optional<int> OnlineChart::marked() const
{
    // The current hour belongs to today's kind of day, so on a Tuesday the weekend view has no
    // mark.
    if (!m_hours.ready || m_weekend != online_chart::isWeekend(m_now.date()))
        return std::nullopt;
    return m_now.time().hour();
}

QWidget *OnlineChart::makeStrip()
{
    auto *strip = new Strip;
    strip->setFixedHeight(chartHeight);
    for (int hour = 0; hour < OnlineHours::kHours; ++hour)
        strip->bars.append(new Bar(strip));
    m_bars = strip->bars;
    return strip;
}

void OnlineChart::refreshBars()
{
    const QList<qint64> shown = values();
    const std::optional<int> hour = marked();
    // The cast relies on makeStrip putting only Bar objects in the list. value(i) gives 0 past the
    // end of a short list, and an empty hour equals no index, so no bar is then marked.
    for (int i = 0; i < m_bars.size(); ++i)
        static_cast<Bar *>(m_bars[i])->setValue(shown.value(i), hour == i, online_chart::label(i, shown.value(i), L10n::of()));
}

} // namespace tarvolin
