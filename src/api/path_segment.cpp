#include "api/path_segment.h"

#include <QUrl>

#include <algorithm>

namespace tarvolin {

QString pathSegment(const QString &text)
{
    // QUrl decodes "%2E" and the transport then resolves dot segments, so a lone "." or ".." is
    // encoded twice: the server reads the text "%2E", which names nothing, instead of moving up.
    if (text == u"." || text == u"..")
        return QString(text).replace(QChar(u'.'), QStringLiteral("%252E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool isWireId(QStringView id)
{
    return !id.isEmpty() && id.size() <= 20
           && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withIds(std::initializer_list<QStringView> ids, QString path)
{
    return std::all_of(ids.begin(), ids.end(), isWireId) ? std::move(path) : QString();
}

} // namespace tarvolin
