/*
 * Turns JSON values into the id lists, times, addresses and text sets that models are built from,
 * and reports a wrong shape through the value's own `fail`. Times take the longest path: `optTime`
 * handles null and hands on to `time`, which calls `parseTime`, where `digits` and `expect` move
 * one shared position through the text. `isoTime` goes the other way, from a moment to text.
 */
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"
#include "api/web_address.h"

#include <QTimeZone>

namespace tarvolin {

int compareIds(QStringView a, QStringView b)
{
    // Length decides first, so "99" comes before "100", which plain text order would reverse. For
    // digits without leading zeros this is numeric order, with no conversion that could overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

namespace model {

QStringList ids(const JsonValue &value)
{
    QStringList result;
    // Only a list is asked for its size; `forEachItem` deals with the other kinds of value. Order
    // and duplicates are kept.
    result.reserve(value.isList() ? qsizetype(value.size()) : 0);
    // The same ids recur across a large document (a server's roles in the lists of its channels
    // and members): shared like words.
    JsonFieldReader::forEachItem(value, [&result](const JsonValue &item) { result.append(word(item)); });
    return result;
}

namespace {

// Reads exactly `count` digits at `pos`; false when they are not all digits.
bool digits(std::string_view text, std::size_t &pos, int count, int &out)
{
    if (pos + std::size_t(count) > text.size())
        return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + std::size_t(i)];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    // The position moves only once all the digits have passed, so a failed call leaves `pos`
    // alone, though `out` may hold part of a number.
    pos += std::size_t(count);
    return true;
}

// Steps over `c` if it comes next and otherwise leaves `pos` as it was, so it serves both required
// separators and optional ones.
bool expect(std::string_view text, std::size_t &pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<QDateTime> parseTime(std::string_view text)
{
    std::size_t pos = 0;
    int year, month, day;
    if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, month)
        || !expect(text, pos, '-') || !digits(text, pos, 2, day))
        return std::nullopt;
    // The digits alone would let 2026-02-30 through; QDate knows the length of each month.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    // A date without a time of day keeps these zeros and means midnight.
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, minute))
            return std::nullopt;
        if (expect(text, pos, ':')) {
            if (!digits(text, pos, 2, second))
                return std::nullopt;
            if (expect(text, pos, '.')) {
                // Each digit weighs a tenth of the one before: ".5" gives 500 and ".678" gives 600
                // + 70 + 8. From the fourth digit on the scale is 0, so long fractions are read
                // through without adding anything.
                int scale = 100;
                const std::size_t start = pos;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    msec += (text[pos] - '0') * scale;   // beyond milliseconds is dropped
                    scale /= 10;
                    ++pos;
                }
                if (pos == start)
                    return std::nullopt;
            }
        }
    }
    // Refuses hour 24 and second 60, which two digits can spell.
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return std::nullopt;

    // This return also guards the reads of `text[pos]` below, which need a character left.
    if (pos == text.size())
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    if (text[pos] == 'Z') {
        ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int hours, minutes = 0;
        if (!digits(text, pos, 2, hours))
            return std::nullopt;
        // The result is ignored because the colon is optional: "+05", "+0530" and "+05:30" are all
        // read.
        expect(text, pos, ':');
        if (pos < text.size() && !digits(text, pos, 2, minutes))
            return std::nullopt;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = sign * (hours * 3600 + minutes * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // The offset is how far the written time runs ahead of UTC, so it is taken away: 12:00+05:30
    // has offset 19800 and becomes 06:30 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

QDateTime time(const JsonValue &value)
{
    const auto parsed = parseTime(value.textView());
    if (!parsed)
        value.fail("expected an ISO 8601 time");
    // Relies on `fail` not returning, since an empty optional must not be dereferenced.
    return *parsed;
}

std::optional<QDateTime> optTime(const JsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return time(value);
}

QString isoTime(const QDateTime &time)
{
    // The final Z is plain text in the format, so the conversion to UTC has to come first for it
    // to be true.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void requireObject(const JsonValue &value)
{
    if (!value.isObject())
        value.fail("expected an object");
}

void requireList(const JsonValue &value)
{
    if (!value.isList())
        value.fail("expected a list");
}

QUrl webAddress(const JsonValue &value)
{
    // Strict mode keeps QUrl from repairing a malformed address, as its default tolerant mode
    // would.
    const QUrl url(value.text(), QUrl::StrictMode);
    if (!isWebAddress(url))
        value.fail("is not a web address");
    return url;
}

bool nullTest(const JsonValue &value)
{
    if (value.isNull())
        return false;
    requireObject(value);
    return true;
}

QList<qint64> truncatedNumbers(const JsonValue &value)
{
    QList<qint64> result;
    const auto items = value.items();
    result.reserve(qsizetype(items.size()));
    for (const JsonValue &item : items)
        result.append(item.truncated());
    return result;
}

QSet<QString> textSet(const JsonValue &value)
{
    // While a SharedWords is current it supplies the set; otherwise the set is built here from the
    // texts themselves.
    if (SharedWords *words = SharedWords::current())
        return words->wordSet(value);
    QSet<QString> result;
    result.reserve(value.isList() ? qsizetype(value.size()) : 0);
    JsonFieldReader::forEachItem(value, [&result](const JsonValue &item) { result.insert(item.text()); });
    return result;
}

} // namespace model

} // namespace tarvolin
