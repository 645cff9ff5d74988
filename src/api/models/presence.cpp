#include "api/models/presence.h"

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
    return Presence{
        .accountId = value["account_id"].text(),
        .status = wireValue(value["status"], PresenceStatus::Offline),
        .customStatus = statusLine(value["custom_status"]),
        .activity = value["activity"].optText(),
        .activitySince = model::optTime(value["activity_since"]),
        .gameId = value["game_id"].optText(),
        .mobile = value["mobile"].isTrue(),
        .stream = model::nullTested<LiveStream>(value["stream"]),
    };
}
