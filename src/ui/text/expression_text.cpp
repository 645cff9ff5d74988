#include "ui/text/expression_text.h"

#include "ui/text/markup.h"

#include <QRegularExpression>
#include <QUrl>

namespace tarvolin {

bool isGif(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    const QUrl address(trimmed, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().toLower() != u"https" || !address.userInfo().isEmpty())
        return false;
    const QString host = address.host().toLower();
    const QString domain = QString::fromLatin1(kGifDomain);
    return host == domain || host.endsWith(u'.' + domain);
}

bool onlyEmoji(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[%1]*(?:<a?:[a-z0-9_]{2,32}:[0-9]{1,20}>[%1]*){1,27}\\z")
            .arg(QLatin1String(markup::kSpaces)));
    return pattern.match(text).hasMatch();
}

} // namespace tarvolin
