// The reading rules every backend model shares: lists of models, lists of ids, times, id order.
#pragma once

#include "api/json_field_reader.h"
#include "api/json_value.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tarvolin {

// Orders decimal id texts: the shorter is the smaller, equal lengths compare as text.
// Negative, zero or positive as `a` comes before, equals or comes after `b`.
int compareIds(QStringView a, QStringView b);

namespace model {

// A list of models: absent or null is empty; otherwise a list whose every element is an object.
template<typename T>
QList<T> list(const JsonValue &value)
{
    QList<T> result;
    result.reserve(value.isList() ? qsizetype(value.size()) : 0);
    JsonFieldReader::forEachItem(value, [&result](const JsonValue &item) {
        if (!item.isObject())
            item.fail("expected an object");
        result.append(T::fromJson(item));
    });
    return result;
}

// A list of texts (ids): absent or null is empty; otherwise every element must be a text.
QStringList ids(const JsonValue &value);

// A required ISO 8601 time: a date, optionally "T" or a space and a time of day with optional
// seconds and fraction, optionally "Z" or a numeric offset. With a zone it is a UTC instant,
// without one local time.
QDateTime time(const JsonValue &value);
// An optional time: absent or null give none.
std::optional<QDateTime> optTime(const JsonValue &value);
// The parser behind both; none when `text` is not such a time.
std::optional<QDateTime> parseTime(std::string_view text);

// An instant in UTC, extended form with milliseconds: "2026-01-02T03:04:05.678Z".
QString isoTime(const QDateTime &time);

// A required http or https address, for what the app opens or sends bytes to.
QUrl webAddress(const JsonValue &value);

// Required nested values: fail unless the value is an object, or a list (absent and null fail).
void requireObject(const JsonValue &value);
void requireList(const JsonValue &value);

// The null test: false for absent or null, true for an object; any other value fails.
bool nullTest(const JsonValue &value);

// A nested model under the null test: none when absent or null, else read as T.
template<typename T>
std::optional<T> nullTested(const JsonValue &value)
{
    if (!nullTest(value))
        return std::nullopt;
    return T::fromJson(value);
}

// A nested model under the object test: a value that is not an object gives none, never fails.
template<typename T>
std::optional<T> objectTested(const JsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return T::fromJson(value);
}

// A list of numbers, each truncated toward zero: absent or null is empty.
QList<qint64> truncatedNumbers(const JsonValue &value);

// A set of texts: absent or null is empty; otherwise every element must be a text.
QSet<QString> textSet(const JsonValue &value);

} // namespace model

} // namespace tarvolin
