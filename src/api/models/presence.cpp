#include "api/models/presence.h"

#include "api/json_fields.h"
#include "api/models/custom_status.h"
#include "api/models/model_reading.h"

namespace {

std::optional<QString> statusLine(const JsonValue &value)
{
    const auto status = model::nullTested<CustomStatus>(value);
    if (!status)
        return std::nullopt;
    return status->line();
}

} // namespace

Presence Presence::fromJson(const JsonValue &value)
{
    const JsonFields<"account_id", "status", "custom_status", "activity", "activity_since",
                     "game_id", "mobile", "stream"> f(value);
    return Presence{
        .accountId = f.get<"account_id">().text(),
        .status = f.get<"status">().text(),
        .customStatus = statusLine(f.get<"custom_status">()),
        .activity = f.get<"activity">().optText(),
        .activitySince = model::optTime(f.get<"activity_since">()),
        .gameId = f.get<"game_id">().optText(),
        .mobile = f.get<"mobile">().isTrue(),
        .stream = model::nullTested<LiveStream>(f.get<"stream">()),
    };
}
