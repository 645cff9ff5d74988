// The notification setting of one channel or server: its level and how long it is muted.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct NotifySetting
{
    QString targetId;   // a channel or a server
    QString level;      // "inherit", "all", "mentions" or "nothing"
    std::optional<QDateTime> mutedUntil;

    static NotifySetting fromJson(const JsonValue &value);

    // Muted until a moment still to come.
    bool muted() const;
};
