/*
 * Computes play-time windows as plain values: the functions return new windows and store nothing.
 * Times are minutes after midnight, and an end below the start lies on the next day.
 */
#include "ui/partner_profile/window_rules.h"

#include "ui/text/partner_words.h"

#include <algorithm>
#include <cstdlib>

namespace tarvolin {

namespace {

constexpr std::int64_t kHour = 60;

std::int64_t wrapped(std::int64_t minutes)
{
    // In C++ the remainder keeps the sign, hence the second step: -30 becomes 1410, and 1440
    // becomes 0.
    return ((minutes % kDayMinutes) + kDayMinutes) % kDayMinutes;
}

} // namespace

QList<PartnerWindow> quickWindows(QuickSet set)
{
    switch (set) {
    case QuickSet::Weekdays:
        // 1140 to 1380 is 19:00 to 23:00; the weekend set starts at 14:00.
        return {PartnerWindow{.days = {0, 1, 2, 3, 4}, .from = 1140, .to = 1380}};
    case QuickSet::Weekends:
        return {PartnerWindow{.days = {5, 6}, .from = 840, .to = 1380}};
    case QuickSet::AnyTime:
        return {};
    }
    return {};
}

PartnerWindow newWindow(const QList<PartnerWindow> &windows)
{
    static constexpr std::int64_t kOrder[] = {4, 5, 6, 0, 1, 2, 3};
    std::int64_t day = kOrder[0];
    // With Friday and Saturday held, the search stops at 6, Sunday.
    for (const std::int64_t candidate : kOrder) {
        const bool held = std::any_of(windows.cbegin(), windows.cend(), [candidate](const PartnerWindow &window) {
            return window.days.contains(candidate);
        });
        if (!held) {
            day = candidate;
            break;
        }
    }
    return PartnerWindow{.days = {day}, .from = 1200, .to = 1380};
}

PartnerWindow withDay(PartnerWindow window, std::int64_t day)
{
    if (window.days.contains(day)) {
        if (window.days.size() > 1)
            window.days.removeAll(day);
        return window;
    }
    window.days.append(day);
    std::sort(window.days.begin(), window.days.end());
    return window;
}

PartnerWindow withStart(PartnerWindow window, std::int64_t from)
{
    window.from = from;
    // Moving the start to an end of 1410 sets the end to 30, past midnight.
    if (from == window.to)
        window.to = wrapped(from + kHour);
    return window;
}

PartnerWindow withEnd(PartnerWindow window, std::int64_t to)
{
    window.to = to == window.from ? wrapped(to + kHour) : to;
    return window;
}

QString zoneLabel(std::int64_t offsetMinutes)
{
    const QChar sign = offsetMinutes < 0 ? QChar(0x2212) : QLatin1Char('+');
    // The sign is already chosen, so -330 is formatted from 330.
    return QStringLiteral("UTC") + sign + hm(std::llabs(offsetMinutes));
}

} // namespace tarvolin
