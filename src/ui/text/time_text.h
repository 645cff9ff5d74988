// Times in message text: the instant of a time token, and the two ways of writing an instant for
// the reader (`stamp` in the reader's locale and clock, `relative` as a distance from now).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace tarvolin {

class L10n;

// The instant of a time token's seconds after 1970 UTC; none when they lie beyond the range of
// dates (8,640,000,000,000 s either way) or are not a number.
std::optional<QDateTime> tokenTime(QStringView seconds);

// The instant in local time, written for the language's locale by the style letter: "t" hour and
// minute, "T" with seconds, "d" short date, "D" long date, "F" weekday and long date with hour
// and minute, "R" the relative text, anything else long date with hour and minute.
QString stamp(const L10n &l10n, const QDateTime &time, QChar style,
              const QDateTime &now = QDateTime::currentDateTimeUtc());

// The instant in local time by a date-pattern skeleton ("yMMMd", "Hm") of the language's locale.
QString timeBySkeleton(const L10n &l10n, const QDateTime &time, const char *skeleton);

// The full local date and time, weekday included, as a time is read aloud.
QString fullTime(const L10n &l10n, const QDateTime &time);

// "now" within 45 s, else "in 5 minutes" or "5 minutes ago" with the unit by size: minutes up to
// 59, hours up to 23, days up to 29, months up to 11, then years.
QString relative(const L10n &l10n, const QDateTime &time, const QDateTime &now);

} // namespace tarvolin
