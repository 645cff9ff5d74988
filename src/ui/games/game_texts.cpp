/*
 * Picks the catalog locale from the interface language and turns play times into short localized
 * texts.
 */
#include "ui/games/game_texts.h"

#include "l10n/l10n.h"

#include <QLocale>

#include <algorithm>

namespace tarvolin {

QString localeOf(const L10n &l10n)
{
    return l10n.isRussian() ? QStringLiteral("ru") : QStringLiteral("en");
}

QString localeOf()
{
    return localeOf(L10n::of());
}

QString hoursText(const L10n &l10n, qint64 minutes)
{
    minutes = std::max<qint64>(minutes, 0);
    if (minutes < 60)
        return l10n.playMinutes(QString::number(minutes));
    // Adding 30 before the division rounds halves up: 89 minutes give 1 hour, 90 give 2.
    const qint64 hours = (minutes + 30) / 60;
    return l10n.playHours(QLocale(l10n.localeName()).toString(hours));
}

QString playedFor(const L10n &l10n, std::chrono::seconds duration)
{
    // The cast drops part minutes, so 59 seconds count as 0 and read as just now; 125 minutes
    // become 2 hours 5 minutes.
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    const qint64 hours = minutes / 60;
    if (minutes < 1)
        return l10n.playedJustNow();
    if (hours >= 24)
        return l10n.playedOver24Hours();
    if (hours == 0)
        return l10n.playMinutes(QString::number(minutes));
    if (minutes % 60 != 0)
        return l10n.playHoursMinutes(QString::number(hours), QString::number(minutes % 60));
    return l10n.playHours(QString::number(hours));
}

} // namespace tarvolin
