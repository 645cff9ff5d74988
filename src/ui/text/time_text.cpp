/*
 * Writes instants either as calendar text through ICU or as a rounded distance from another
 * instant. stamp chooses by style letter; the calendar styles end in timeBySkeleton, which takes a
 * cached formatter, while relative needs only the difference and the words of L10n. The formatter
 * cache is one map without a lock, so the calls that reach it belong on one thread.
 */
#include "ui/text/time_text.h"

#include "l10n/l10n.h"

#include <QHash>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tarvolin {

namespace {

// The widest range of instants a date can hold, in seconds either side of 1970.
constexpr qint64 kDateRange = 8'640'000'000'000;

// Both string types hold UTF-16, so the units are copied without conversion. The length is passed
// because the buffer need not end in a null.
QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// One formatter per locale, zone and skeleton, made on first use: making them is slow. The zone is
// part of the key, so times follow the machine into a new zone without a restart.
const icu::SimpleDateFormat *formatter(const QString &locale, const char *skeleton)
{
    // The map owns the formatters and drops none, so the plain pointers handed out stay valid.
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> made;
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const QString key = locale + u'/' + QLatin1String(zone) + u'/' + QLatin1String(skeleton);
    if (const auto found = made.constFind(key); found != made.cend())
        return found->get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(where, status));
    std::shared_ptr<icu::SimpleDateFormat> format;
    // After a failed status the generator must not be used, so the pattern is asked for only on
    // success.
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern =
            patterns->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
        format = std::make_shared<icu::SimpleDateFormat>(pattern, where, status);
        // The formatter takes ownership of the new zone object.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())));
    }
    if (U_FAILURE(status))
        format.reset();
    // A failure is stored too, as null: it is not tried again, and timeBySkeleton falls back to
    // ISO text for that key.
    made.insert(key, format);
    return format.get();
}

}  // namespace

QString timeBySkeleton(const L10n &l10n, const QDateTime &time, const char *skeleton)
{
    const icu::SimpleDateFormat *format = formatter(l10n.localeName(), skeleton);
    if (!format)
        return time.toLocalTime().toString(Qt::ISODate);
    icu::UnicodeString out;
    // ICU counts milliseconds since 1970 as a double. The zone sits in the formatter, so the zone
    // that `time` carries does not affect the text.
    format->format(double(time.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

std::optional<QDateTime> tokenTime(QStringView seconds)
{
    bool ok = false;
    const qint64 value = seconds.toLongLong(&ok);
    // `ok` is also false for a number too large for 64 bits. The range check keeps the later step
    // to milliseconds from overflowing.
    if (!ok || value > kDateRange || value < -kDateRange)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(value, QTimeZone::utc());
}

QString stamp(const L10n &l10n, const QDateTime &time, QChar style, const QDateTime &now)
{
    switch (style.unicode()) {
    case u't':
        return timeBySkeleton(l10n, time, "Hm");
    case u'T':
        return timeBySkeleton(l10n, time, "Hms");
    case u'd':
        return timeBySkeleton(l10n, time, "yMd");
    case u'D':
        return timeBySkeleton(l10n, time, "yMMMMd");
    case u'F':
        return fullTime(l10n, time);
    case u'R':
        return relative(l10n, time, now);
    default:
        return timeBySkeleton(l10n, time, "yMMMMd") + u' ' + timeBySkeleton(l10n, time, "Hm");
    }
}

QString fullTime(const L10n &l10n, const QDateTime &time)
{
    return timeBySkeleton(l10n, time, "yMMMMEEEEd") + u' ' + timeBySkeleton(l10n, time, "Hm");
}

QString relative(const L10n &l10n, const QDateTime &time, const QDateTime &now)
{
    // Positive means the future. The sign is dropped for choosing the unit and read again at the
    // end to choose between the two phrasings.
    const qint64 d = now.msecsTo(time);
    const qint64 s = (d < 0 ? -d : d) / 1000;
    if (s < 45)
        return l10n.now();
    // The nearest whole number of units, halves away from zero, within the unit's limits.
    const auto units = [s](qint64 unit, qint64 most) {
        // 90 s is 1.5 minutes and gives 2. 3580 s is 59.67 minutes and rounds to 60, which the
        // limit brings back to 59, as hours start only at 3600 s.
        const qint64 n = qint64(std::llround(double(s) / double(unit)));
        return int(std::clamp<qint64>(n, 1, most));
    };
    QString amount;
    if (s < 3600)
        amount = l10n.relMinutes(units(60, 59));
    else if (s < 86400)
        amount = l10n.relHours(units(3600, 23));
    else if (s < 2592000)
        amount = l10n.relDays(units(86400, 29));
    else if (s < 31536000)
        amount = l10n.relMonths(units(2592000, 11));
    else
        amount = l10n.relYears(units(31536000, std::numeric_limits<int>::max()));
    if (d < 0)
        return l10n.ago(amount);
    return l10n.inFuture(amount);
}

} // namespace tarvolin
