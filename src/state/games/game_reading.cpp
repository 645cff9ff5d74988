/*
 * Reads the field kinds that several catalog records share, and picks a text by locale. Locale
 * maps become lists of pairs, not hashes, because pick falls back on whichever entry came first.
 */
#include "state/games/game_reading.h"

#include "api/models/model_reading.h"

namespace tarvolin::game_reading {

LocaleTexts texts(const JsonValue &value)
{
    LocaleTexts found;
    if (value.isNull())
        return found;
    if (!value.isObject())
        value.fail("expected an object");
    value.forEachField([&found](std::string_view code, const JsonValue &text) {
        if (text.isText() && !text.text().trimmed().isEmpty())
            found.append({QString::fromUtf8(code.data(), qsizetype(code.size())), text.text()});
    });
    return found;
}

QStringList strings(const JsonValue &value)
{
    QStringList found;
    for (const JsonValue &item : value.items())
        found.append(item.text());
    return found;
}

std::optional<QDateTime> date(const JsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return model::parseTime(value.textView());
}

// The match is exact: with titles for de and en, in that order, the locale en-US gets the German
// one.
QString pick(const LocaleTexts &texts, QStringView locale)
{
    for (const auto &[code, text] : texts) {
        if (code == locale)
            return text;
    }
    return texts.isEmpty() ? QString() : texts.first().second;
}

} // namespace tarvolin::game_reading
