// How the catalog's records read their shared kinds of field.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace tarvolin {

// Locale → text, in the server's order.
using LocaleTexts = QList<std::pair<QString, QString>>;

namespace game_reading {

// A locale → text map: absent gives none; entries that are not texts, or only white space, are
// left out; the rest stay as sent.
LocaleTexts texts(const JsonValue &value);
// A list of texts: absent gives none; any element that is not a text fails the read.
QStringList strings(const JsonValue &value);
// A text in ISO-8601; absent or unreadable gives none, another kind fails the read.
std::optional<QDateTime> date(const JsonValue &value);
// The text for `locale`, else the first one, else "".
QString pick(const LocaleTexts &texts, QStringView locale);

} // namespace game_reading

} // namespace tarvolin
