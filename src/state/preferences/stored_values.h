// The stored forms of the preferences, read by setting name. Each reader gives its fallback for a
// value that is absent or does not read, so one bad value never stops the others from loading.
#pragma once

#include "api/json_value.h"
#include "state/preferences/device_settings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

class StoredValues
{
public:
    // Every key is this prefix followed by the setting's name.
    static inline const QString kPrefix = QStringLiteral("tarvolin.");
    // The name of an account's object is this followed by the account id.
    static inline const QString kAccountPrefix = QStringLiteral("of.");

    StoredValues() = default;
    explicit StoredValues(QHash<QString, QString> values) : m_values(std::move(values)) {}

    // Every stored key, prefix included, with its text.
    const QHash<QString, QString> &all() const { return m_values; }

    std::optional<QString> text(const QString &name) const;
    // A setting that is on by default is off only when stored as "off"; one that is off by
    // default is on only when stored as "on".
    bool flag(const FlagSetting &setting) const;
    // A finite decimal number kept within the setting's range, else its default.
    double number(const NumberSetting &setting) const;
    // Names joined by ","; empty names are dropped.
    QStringList names(const QString &name) const;
    // The parsed JSON value; absent when missing or not JSON.
    JsonValue json(const QString &name) const;

    // The texts of a JSON list, skipping items of another kind; empty when `list` is not a list.
    static QStringList textsOf(const JsonValue &list);
    // `text` read as JSON; absent when it is not JSON.
    static JsonValue parsed(const QString &text);

private:
    QHash<QString, QString> m_values;
};

} // namespace tarvolin
