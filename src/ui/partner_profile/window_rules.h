// The rules of the play-time windows editor, apart from its views: the quick sets, the window
// "Add a time" makes, ticking days and choosing the start or the end on the half-hour grid, and
// the label of the device's zone.
#pragma once

#include "api/models/partner_records.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tarvolin {

inline constexpr qsizetype kMostWindows = 6;
inline constexpr std::int64_t kGridStep = 30;
inline constexpr std::int64_t kDayMinutes = 1440;

enum class QuickSet { Weekdays, Weekends, AnyTime };

QList<PartnerWindow> quickWindows(QuickSet set);
// The window "Add a time" appends to `windows`: the first free day of Friday, Saturday, Sunday,
// Monday … Thursday (Friday when every day is held), 20:00 to 23:00.
PartnerWindow newWindow(const QList<PartnerWindow> &windows);
// `window` with `day` ticked or unticked, days ascending; the only day stays.
PartnerWindow withDay(PartnerWindow window, std::int64_t day);
// `window` starting at `from`; a start equal to the end pushes the end an hour on.
PartnerWindow withStart(PartnerWindow window, std::int64_t from);
// `window` ending at `to`; an end equal to the start becomes an hour after it.
PartnerWindow withEnd(PartnerWindow window, std::int64_t to);
// "UTC+03:00", "UTC−05:30" (with the minus sign) for an offset in whole minutes.
QString zoneLabel(std::int64_t offsetMinutes);

} // namespace tarvolin
