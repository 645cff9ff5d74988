/*
 * Turns each route into an anchored regular expression once, then finds a request's row by trying
 * them in table order and decoding what the pattern captured.
 */
#include "dev_routes.h"

#include <QUrl>

namespace tarvolin {

DevRoutes::DevRoutes(const QString &prefix, QList<DevRoute> rows)
{
    const QString escapedPart = QRegularExpression::escape(kPart);
    for (DevRoute &route : rows) {
        QString pattern = QRegularExpression::escape(prefix + route.route);
        pattern.replace(escapedPart, QStringLiteral("([^/]+)"));
        QRegularExpression path(QLatin1Char('^') + pattern + QLatin1Char('$'));
        m_rows.append({std::move(route), std::move(path)});
    }
}

std::optional<DevRoutes::Match> DevRoutes::find(const FakeRequest &request) const
{
    const QString path = QString::fromLatin1(request.path);
    for (const Row &row : m_rows) {
        if (row.route.method != request.method)
            continue;
        // Matched before percent-decoding, so an encoded slash (%2F) stays inside its part instead
        // of splitting the path.
        const QRegularExpressionMatch match = row.path.match(path);
        if (!match.hasMatch())
            continue;
        QStringList parts;
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            parts.append(QUrl::fromPercentEncoding(match.captured(i).toLatin1()));
        // The pointer leads into m_rows, so a Match must not outlive this DevRoutes.
        return Match{&row.route, std::move(parts)};
    }
    return std::nullopt;
}

} // namespace tarvolin
