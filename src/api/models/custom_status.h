// A custom status line: an optional emoji before an optional text, ending by itself at a time.
#pragma once

#include "api/json_value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

struct CustomStatus
{
    std::optional<QString> text;
    std::optional<QString> emoji;
    std::optional<QDateTime> expiresAt;

    static CustomStatus fromJson(const JsonValue &value);

    // Emoji and text, each when set, joined by one space; "" when neither is set.
    QString line() const;
    // JSON text with "text", "emoji" and "expires_at" in that order, each only when set; the
    // expiry is written as a UTC instant with milliseconds.
    QByteArray toJson() const;
};

} // namespace tarvolin
