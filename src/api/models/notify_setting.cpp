#include "api/models/notify_setting.h"

#include "api/models/model_reading.h"

NotifySetting NotifySetting::fromJson(const JsonValue &value)
{
    return NotifySetting{
        .targetId = value["target_id"].text(),
        .level = wireValue(value["level"], NotificationLevel::Inherit),
        .mutedUntil = model::optTime(value["muted_until"]),
    };
}

bool NotifySetting::muted() const
{
    return mutedUntil && *mutedUntil > QDateTime::currentDateTimeUtc();
}
