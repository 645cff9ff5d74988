#include "ui/search/marked_text.h"

#include <QChar>

#include <unicode/uchar.h>

namespace tarvolin {

namespace {

// The simple lower case of each character where it keeps the character's length in UTF-16
// units. Qt's own mapping leaves a character whose full lower case is longer (U+0130) as it is.
QString lowered(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        char32_t lower = char32_t(u_tolower(UChar32(code)));
        if ((QChar::requiresSurrogates(lower) ? 2 : 1) != units)
            lower = code;
        if (units == 2) {
            out.append(QChar(QChar::highSurrogate(lower)));
            out.append(QChar(QChar::lowSurrogate(lower)));
        } else {
            out.append(QChar(char16_t(lower)));
        }
        i += units;
    }
    return out;
}

} // namespace

QList<MarkedRange> markedRanges(const QString &text, const QString &query)
{
    QList<MarkedRange> ranges;
    if (query.isEmpty())
        return ranges;
    const QString haystack = lowered(text);
    const QString needle = lowered(query);
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size()))
        ranges.append({at, needle.size()});
    return ranges;
}

} // namespace tarvolin
