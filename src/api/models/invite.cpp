#include "api/models/invite.h"

#include "api/models/model_reading.h"

namespace tarvolin {

Invite Invite::fromJson(const JsonValue &value)
{
    // The channel an invite leads to is checked but not kept: the preview names it.
    if (const JsonValue channel = value["channel_id"]; !channel.isNull())
        (void)channel.textView();
    return Invite{
        .code = value["code"].text(),
        .inviterId = value["inviter_id"].text(),
        .maxUses = value["max_uses"].integerOr(0),
        .uses = value["uses"].integerOr(0),
        .expiresAt = model::optTime(value["expires_at"]),
    };
}

} // namespace tarvolin
