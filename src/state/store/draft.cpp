/*
 * Writes a draft as JSON and reads it back, with toJson() leaving out exactly what fromJson()
 * restores as a default: a negative selection bound or an absent reply target.
 */
#include "state/store/draft.h"

#include "api/ordered_json.h"

namespace tarvolin {

bool Draft::empty() const
{
    // The selection does not count: blank text with a selection from 0 to 2 is still empty.
    return text.trimmed().isEmpty() && !replyTo;
}

QByteArray Draft::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("t"), text);
    // A bound of 0 is set and gets written.
    if (selectionStart >= 0)
        json.insert(QStringLiteral("s"), qint64(selectionStart));
    if (selectionEnd >= 0)
        json.insert(QStringLiteral("e"), qint64(selectionEnd));
    if (replyTo)
        json.insert(QStringLiteral("r"), *replyTo);
    return json.toJson();
}

Draft Draft::fromJson(const JsonValue &v)
{
    return Draft{
        .text = v["t"].textOr(QString()),
        .selectionStart = v["s"].integerOr(-1),
        .selectionEnd = v["e"].integerOr(-1),
        .replyTo = v["r"].optText(),
    };
}

} // namespace tarvolin
