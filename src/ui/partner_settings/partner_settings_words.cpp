/*
 * Turns settings and times into finished sentences; the functions keep no state and take the
 * current time from the caller, so the result depends on the arguments and the local time zone.
 */
#include "ui/partner_settings/partner_settings_words.h"

#include "l10n/l10n.h"
#include "state/partners/partners.h"

#include <QLocale>

namespace tarvolin {

// The checks go from the widest to the narrowest: showMe off outranks everything, and hidden games
// leave the other parts unmentioned. With games, hours and reviews on and the week off, the list
// joins those three in that order.
QString visibilitySummary(const L10n &l10n, const PartnerSettings &settings)
{
    if (!settings.showMe)
        return l10n.youreNotSuggestedToOtherPlayers();
    if (!settings.showGames)
        return l10n.youCanBeSuggestedGamesHidden();
    QStringList shown{l10n.shownGames()};
    if (settings.showHours)
        shown.append(l10n.shownHours());
    if (settings.showWeek)
        shown.append(l10n.shownWeek());
    if (settings.showReviews)
        shown.append(l10n.shownReviews());
    return l10n.youCanBeSuggestedShown(shown.join(QStringLiteral(", ")));
}

QString pauseDayWord(const L10n &l10n, const QDateTime &until, const QDateTime &now)
{
    // Both times become local before their dates are compared, as the day may differ: 23:30 UTC is
    // already 01:30 the next day at UTC+2.
    const QDate day = until.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return l10n.pauseToday();
    // Only the next day is "tomorrow"; a pause that ends later says its date.
    if (day == today.addDays(1))
        return l10n.pauseTomorrow();
    return QLocale(l10n.localeName()).toString(day, QStringLiteral("d MMM"));
}

QString pausedUntilText(const L10n &l10n, const QDateTime &until, const QDateTime &now)
{
    return l10n.teamOffersArePausedUntil(until.toLocalTime().toString(QStringLiteral("HH:mm")),
                                         pauseDayWord(l10n, until, now));
}

} // namespace tarvolin
