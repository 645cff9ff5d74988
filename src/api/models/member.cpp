/*
 * Reads a member from JSON and tells whether a timeout is still running.
 */
#include "api/models/member.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

namespace tarvolin {

Member Member::fromJson(const JsonValue &value)
{
    const JsonFields<"account_id", "username", "display_name", "avatar_url", "role_ids",
                     "timeout_until", "nick", "bio", "own_avatar"> f(value);
    // The account id is parsed from the UTF-8 bytes, so a numeric one never becomes a QString on
    // the way.
    return Member{
        .accountId = MessageId::fromUtf8(f.get<"account_id">().textView()),
        .username = f.get<"username">().text(),
        .displayName = f.get<"display_name">().text(),
        .avatarUrl = f.get<"avatar_url">().optText(),
        .roleIds = model::ids(f.get<"role_ids">()),
        .timeoutUntil = model::optTime(f.get<"timeout_until">()),
        .nick = f.get<"nick">().optText(),
        .bio = f.get<"bio">().optText(),
        .ownAvatar = f.get<"own_avatar">().isTrue(),
    };
}

bool Member::timedOut() const
{
    // Compared with the clock on each call, so a timeout runs out without any change to the
    // member; at the very instant it ends, the result is already false.
    return timeoutUntil && *timeoutUntil > QDateTime::currentDateTimeUtc();
}

} // namespace tarvolin
