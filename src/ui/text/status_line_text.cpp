/*
 * Works out when a new custom status ends, labels the choices, and joins custom status and
 * activity into the own status line. The two switches go over the same enum, so a new choice needs
 * a case in both.
 */
#include "ui/text/status_line_text.h"

#include "l10n/l10n.h"

#include <QStringList>

namespace tarvolin {

std::optional<QDateTime> statusClearsAt(StatusClear clear, const QDateTime &now)
{
    switch (clear) {
    case StatusClear::Never:
        return std::nullopt;
    case StatusClear::Minutes30:
        return now.addSecs(1800);
    case StatusClear::Hour1:
        return now.addSecs(3600);
    case StatusClear::Hours4:
        return now.addSecs(14400);
    case StatusClear::Today: {
        // The day is the reader's, so the conversion comes before the date is taken: 22:30 UTC in
        // a zone three hours ahead is already 01:30 of the next day, and the status lasts until
        // the midnight after that.
        const QDateTime local = now.toLocalTime();
        // The start of the next day, which a change of clocks may move off 00:00.
        return local.date().addDays(1).startOfDay();
    }
    }
    return std::nullopt;
}

QString statusClearName(const L10n &l10n, StatusClear clear)
{
    switch (clear) {
    case StatusClear::Never:
        return l10n.dontClear();
    case StatusClear::Minutes30:
        return l10n.clearIn30Minutes();
    case StatusClear::Hour1:
        return l10n.n1Hour();
    case StatusClear::Hours4:
        return l10n.clearIn4Hours();
    case StatusClear::Today:
        return l10n.clearToday();
    }
    return {};
}

QString ownStatusLine(const L10n &l10n, const std::optional<CustomStatus> &customStatus,
                      const std::optional<QString> &activity)
{
    // Absent and empty parts are both skipped, so the separator stands only between two real
    // parts.
    QStringList parts;
    if (customStatus && !customStatus->line().isEmpty())
        parts << customStatus->line();
    if (activity && !activity->isEmpty())
        parts << l10n.playing() + *activity;
    return parts.isEmpty() ? l10n.setAStatusLine() : parts.join(QStringLiteral(" · "));
}

} // namespace tarvolin
