#include "api/models/presence.h"

#include "api/json_fields.h"
#include "api/models/custom_status.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"

namespace tarvolin {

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
    std::string_view accountId;
    Presence presence = fromJson(value, accountId);
    presence.accountId = QString::fromUtf8(accountId.data(), qsizetype(accountId.size()));
    return presence;
}

Presence Presence::fromJson(const JsonValue &value, std::string_view &accountId)
{
    const JsonFields<"account_id", "status", "custom_status", "activity", "activity_since",
                     "game_id", "mobile", "stream"> f(value);
    accountId = f.get<"account_id">().textView();
    Presence presence{
        .status = wireValue(f.get<"status">(), PresenceStatus::Offline),
        .customStatus = statusLine(f.get<"custom_status">()),
        .activity = model::optWord(f.get<"activity">()),
        .mobile = f.get<"mobile">().isTrue(),
    };
    auto activitySince = model::optTime(f.get<"activity_since">());
    auto gameId = model::optWord(f.get<"game_id">());
    auto stream = model::nullTested<LiveStream>(f.get<"stream">());
    if (activitySince || gameId || stream) {
        presence.rare = new PresenceExtras;
        presence.rare->activitySince = std::move(activitySince);
        presence.rare->gameId = std::move(gameId);
        presence.rare->stream = std::move(stream);
    }
    return presence;
}

const PresenceExtras &Presence::extras() const
{
    static const PresenceExtras none;
    return rare ? *rare.constData() : none;
}

} // namespace tarvolin
