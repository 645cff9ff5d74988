// How often an account is online, one share of 100 per UTC hour, for weekdays and weekends.
#pragma once

#include "api/json_value.h"

#include <QList>

namespace tarvolin {

struct OnlineHours
{
    static constexpr int kHours = 24;

    QList<qint64> weekdays;   // by UTC hour
    QList<qint64> weekends;
    // Enough history to show the chart: the server says so and both lists hold exactly 24
    // integers.
    bool ready = false;

    // A list shorter than a day is padded with zeros, so every hour has a value.
    static OnlineHours fromJson(const JsonValue &value);

    // The 24 values of weekends or weekdays by local hour, for a local time `offsetFromUtc`
    // seconds ahead of UTC (whole hours count; +5:30 shifts by 5).
    QList<qint64> local(bool weekend, int offsetFromUtc) const;
};

} // namespace tarvolin
