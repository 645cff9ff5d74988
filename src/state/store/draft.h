// The unsent composer state of one channel: text, selection and the message replied to.
#pragma once

#include "api/json_value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolin {

struct Draft
{
    QString text;
    std::int64_t selectionStart = -1;   // -1: no selection
    std::int64_t selectionEnd = -1;
    std::optional<QString> replyTo;

    // Blank text and no reply target: nothing worth keeping.
    bool empty() const;
    // {"t", "s", "e", "r"}: the text always, the selection only when set, the reply when present.
    QByteArray toJson() const;
    // Absent keys take the defaults; a value of another kind throws FormatError.
    static Draft fromJson(const JsonValue &v);
};

} // namespace tarvolin
