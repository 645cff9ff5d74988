/*
 * Reads one session from JSON; the id must be text, and without a "current" flag it counts as
 * another client's session.
 */
#include "api/models/device.h"

#include "api/models/model_reading.h"

namespace tarvolin {

Device Device::fromJson(const JsonValue &value)
{
    return Device{
        .id = value["id"].text(),
        .device = value["device"].textOr(QString()),
        .lastSeenAt = model::time(value["last_seen_at"]),
        .current = value["current"].flagOr(false),
    };
}

} // namespace tarvolin
