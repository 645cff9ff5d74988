// OnlineChart: the showcase's block of the hours at which a person is usually online, a bar per
// local hour for weekdays or weekends, the current hour marked while today's kind of day is shown.
#pragma once

#include "api/models/online_hours.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

class QBoxLayout;

namespace tarvolin {

class L10n;

namespace online_chart {

// The word of a share: below 25 rarely, below 60 sometimes, else usually online.
QString wordOf(qint64 value, const L10n &l10n);
// "07:00 — sometimes": the bar's tooltip and accessible label.
QString label(int hour, qint64 value, const L10n &l10n);
// The bar's height as a share of the strip: value / 100 within 0.04 and 1.
qreal heightShare(qint64 value);
bool isWeekend(QDate day);

}  // namespace online_chart

class OnlineChart : public QWidget
{
    Q_OBJECT

public:
    // Takes the trailing view (or none). `now` is fixed for the chart's life: it picks the first
    // list shown and the hour marked.
    OnlineChart(OnlineHours hours, QWidget *trailing, QDateTime now = QDateTime::currentDateTime(),
                QWidget *parent = nullptr);

    bool showsWeekend() const { return m_weekend; }
    void showWeekend(bool weekend);
    // The values shown, by local hour; empty while the hours are not ready.
    QList<qint64> values() const;
    // The local hour drawn in the success colour, if any.
    std::optional<int> marked() const;
    // The 24 bars in hour order; none while the hours are not ready.
    const QList<QWidget *> &bars() const { return m_bars; }

private:
    QWidget *makeStrip();
    void refreshBars();

    OnlineHours m_hours;
    QDateTime m_now;
    bool m_weekend;
    QList<QWidget *> m_bars;
};

} // namespace tarvolin
