/*
 * Reads presences in two forms through one parser: PresenceView does all the field reading, and
 * Presence is made from a view by copying its borrowed texts. The rarer fields go into a shared
 * block that is allocated only when one of them is there, and extras() hides whether that block
 * exists.
 */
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
    // The view points into the document. Copying the id and activity into QString here is what
    // lets a Presence outlive it.
    PresenceView view = PresenceView::fromJson(value);
    std::optional<QString> activity;
    if (view.activity)
        activity = model::word(*view.activity);
    return Presence{
        .accountId = QString::fromUtf8(view.accountId.data(), qsizetype(view.accountId.size())),
        .status = view.status,
        .customStatus = std::move(view.customStatus),
        .activity = std::move(activity),
        .mobile = view.mobile,
        .rare = std::move(view.rare),
    };
}

PresenceView PresenceView::fromJson(const JsonValue &value)
{
    const JsonFields<"account_id", "status", "custom_status", "activity", "activity_since",
                     "game_id", "mobile", "stream"> f(value);
    PresenceView presence{
        .accountId = f.get<"account_id">().textView(),
        .status = wireValue(f.get<"status">(), PresenceStatus::Offline),
        .customStatus = statusLine(f.get<"custom_status">()),
    };
    // A null activity is left as none, since textView is for a value that must be text.
    if (const JsonValue &activity = f.get<"activity">(); !activity.isNull())
        presence.activity = activity.textView();
    presence.mobile = f.get<"mobile">().isTrue();
    auto activitySince = model::optTime(f.get<"activity_since">());
    auto gameId = model::optWord(f.get<"game_id">());
    auto stream = model::nullTested<LiveStream>(f.get<"stream">());
    // One field present is enough to make the block, for example a game id without a stream. With
    // none of the three, rare stays null and costs no allocation.
    if (activitySince || gameId || stream) {
        presence.rare = new PresenceExtras;
        presence.rare->activitySince = std::move(activitySince);
        presence.rare->gameId = std::move(gameId);
        if (stream)
            presence.rare->stream = std::make_shared<const LiveStream>(std::move(*stream));
    }
    return presence;
}

const PresenceExtras &Presence::extras() const
{
    // One empty block serves every presence without extras, so the returned reference is valid in
    // both cases.
    static const PresenceExtras none;
    // constData reads without detaching, so copies of a presence go on sharing the block.
    return rare ? *rare.constData() : none;
}

} // namespace tarvolin
