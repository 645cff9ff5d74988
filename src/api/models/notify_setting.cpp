#include "api/models/notify_setting.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

NotifySetting NotifySetting::fromJson(const JsonValue &value)
{
    const JsonFields<"target_id", "level", "muted_until"> f(value);
    return NotifySetting{
        .targetId = f.get<"target_id">().text(),
        .level = f.get<"level">().text(),
        .mutedUntil = model::optTime(f.get<"muted_until">()),
    };
}

bool NotifySetting::muted() const
{
    return mutedUntil && *mutedUntil > QDateTime::currentDateTimeUtc();
}
