#include "api/models/online_hours.h"

#include "api/models/model_reading.h"

namespace tarvolin {

namespace {

QList<qint64> hours(const JsonValue &value)
{
    model::requireList(value);
    QList<qint64> list = model::truncatedNumbers(value);
    if (list.size() < OnlineHours::kHours)
        list.resize(OnlineHours::kHours, 0);
    return list;
}

// A chart of a day needs one whole value for every hour, no more and no fewer.
bool holdsADay(const JsonValue &value)
{
    const auto items = value.items();
    if (items.size() != std::size_t(OnlineHours::kHours))
        return false;
    for (const JsonValue &item : items) {
        if (!item.isInteger())
            return false;
    }
    return true;
}

} // namespace

OnlineHours OnlineHours::fromJson(const JsonValue &value)
{
    return OnlineHours{
        .weekdays = hours(value["weekdays"]),
        .weekends = hours(value["weekends"]),
        .ready = value["ready"].flagOr(false) && holdsADay(value["weekdays"]) && holdsADay(value["weekends"]),
    };
}

QList<qint64> OnlineHours::local(bool weekend, int offsetFromUtc) const
{
    const QList<qint64> &source = weekend ? weekends : weekdays;
    const int shift = offsetFromUtc / 3600;   // truncates toward zero
    QList<qint64> result(kHours);
    for (int hour = 0; hour < kHours; ++hour) {
        const int utc = ((hour - shift) % kHours + kHours) % kHours;
        result[hour] = source.value(utc, 0);   // a list built by hand may be short
    }
    return result;
}

} // namespace tarvolin
