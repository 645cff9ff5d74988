/*
 * Turns the raw texts of a key-to-text map into typed settings. The readers for one setting all go
 * through text(), which adds the key prefix, and then interpret what it returns. Nothing here
 * changes the map.
 */
#include "state/preferences/stored_values.h"

#include <algorithm>
#include <cmath>

namespace tarvolin {

std::optional<QString> StoredValues::text(const QString &name) const
{
    const auto it = m_values.constFind(kPrefix + name);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

bool StoredValues::flag(const FlagSetting &setting) const
{
    const std::optional<QString> value = text(setting.name);
    // An empty optional is unequal to any text, so a missing value, like an unknown one, ends up
    // as the default in both branches.
    return setting.byDefault ? value != QStringLiteral("off") : value == QStringLiteral("on");
}

double StoredValues::number(const NumberSetting &setting) const
{
    const std::optional<QString> value = text(setting.name);
    if (!value)
        return setting.byDefault;
    bool ok = false;
    const double parsed = value->toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return setting.byDefault;
    return std::clamp(parsed, setting.low, setting.high);
}

QStringList StoredValues::names(const QString &name) const
{
    return text(name).value_or(QString()).split(u',', Qt::SkipEmptyParts);
}

JsonValue StoredValues::json(const QString &name) const
{
    const std::optional<QString> value = text(name);
    return value ? parsed(*value) : JsonValue();
}

QStringList StoredValues::textsOf(const JsonValue &list)
{
    QStringList out;
    if (!list.isList())
        return out;
    for (const JsonValue &item : list.items()) {
        if (item.isText())
            out.append(item.text());
    }
    return out;
}

JsonValue StoredValues::parsed(const QString &text)
{
    try {
        return JsonValue::parse(text.toUtf8());
    } catch (const FormatError &) {
        return {};
    }
}

} // namespace tarvolin
