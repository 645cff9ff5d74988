/*
 * Matches a message's whole text against one anchored pattern.
 */
#include "ui/text/expression_text.h"

#include "ui/text/markup.h"

#include <QRegularExpression>

namespace tarvolin {

bool onlyEmoji(const QString &text)
{
    // Static, so later calls reuse it; blank text holds no token and fails.
    static const QRegularExpression pattern(
        QStringLiteral("^[%1]*(?:<a?:[a-z0-9_]{2,32}:[0-9]{1,20}>[%1]*){1,27}\\z")
            .arg(QLatin1String(markup::kSpaces)));
    return pattern.match(text).hasMatch();
}

} // namespace tarvolin
