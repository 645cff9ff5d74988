// The notification setting of one channel or server: its level and how long it is muted.
#pragma once

#include "api/json_value.h"
#include "api/models/wire_enums.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

struct NotifySetting
{
    QString targetId;   // a channel or a server
    NotificationLevel level = NotificationLevel::Inherit;   // an unknown one reads as inherit
    std::optional<QDateTime> mutedUntil;

    static NotifySetting fromJson(const JsonValue &value);

    // Muted until a moment still to come.
    bool muted() const;
};

} // namespace tarvolin
