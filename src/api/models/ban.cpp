/*
 * Builds a ban from a single JSON object that holds the member's keys beside the ban's own reason
 * and time.
 */
#include "api/models/ban.h"

#include "api/models/model_reading.h"

namespace tarvolin {

Ban Ban::fromJson(const JsonValue &value)
{
    return Ban{
        .member = Member::fromJson(value),
        .reason = value["reason"].textOr(QString()),
        .createdAt = model::time(value["created_at"]),
    };
}

} // namespace tarvolin
