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
    const qint64 hours = (minutes + 30) / 60;
    return l10n.playHours(QLocale(l10n.localeName()).toString(hours));
}

} // namespace tarvolin
