#include "api/path_segment.h"

#include <QUrl>

namespace tarvolin {

QString pathSegment(const QString &text)
{
    // QUrl decodes "%2E" and the transport then resolves dot segments, so a lone "." or ".." is
    // encoded twice: the server reads the text "%2E", which names nothing, instead of moving up.
    if (text == u"." || text == u"..")
        return QString(text).replace(QChar(u'.'), QStringLiteral("%252E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace tarvolin
