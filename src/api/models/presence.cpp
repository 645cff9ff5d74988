#include "api/models/presence.h"

#include "api/json_fields.h"
#include "api/models/custom_status.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"

namespace {

std::shared_ptr<const LiveStream> streamOf(const JsonValue &value)
{
    if (auto stream = model::nullTested<LiveStream>(value))
        return std::make_shared<const LiveStream>(std::move(*stream));
    return nullptr;
}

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
        .status = wireValue(f.get<"status">(), PresenceStatus::Offline),
        .customStatus = statusLine(f.get<"custom_status">()),
        .activity = model::optWord(f.get<"activity">()),
        .activitySince = model::optTime(f.get<"activity_since">()),
        .gameId = model::optWord(f.get<"game_id">()),
        .mobile = f.get<"mobile">().isTrue(),
        .stream = streamOf(f.get<"stream">()),
    };
}
