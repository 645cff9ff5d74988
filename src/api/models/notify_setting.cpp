/*
 * Reads one notification setting from JSON and tells whether its mute still runs.
 */
#include "api/models/notify_setting.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

namespace tarvolin {

NotifySetting NotifySetting::fromJson(const JsonValue &value)
{
    const JsonFields<"target_id", "level", "muted_until"> f(value);
    return NotifySetting{
        .targetId = f.get<"target_id">().text(),
        .level = wireValue(f.get<"level">(), NotificationLevel::Inherit),
        .mutedUntil = model::optTime(f.get<"muted_until">()),
    };
}

bool NotifySetting::muted() const
{
    // The clock is read at each call, so a mute lapses by itself, at the very moment it names.
    return mutedUntil && *mutedUntil > QDateTime::currentDateTimeUtc();
}

} // namespace tarvolin
