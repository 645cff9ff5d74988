#include "api/models/member.h"

#include "api/models/model_reading.h"

Member Member::fromJson(const JsonValue &value)
{
    return Member{
        .accountId = value["account_id"].text(),
        .username = value["username"].text(),
        .displayName = value["display_name"].text(),
        .avatarUrl = value["avatar_url"].optText(),
        .roleIds = model::ids(value["role_ids"]),
        .timeoutUntil = model::optTime(value["timeout_until"]),
        .nick = value["nick"].optText(),
        .bio = value["bio"].optText(),
        .ownAvatar = value["own_avatar"].isTrue(),
    };
}

bool Member::timedOut() const
{
    return timeoutUntil && *timeoutUntil > QDateTime::currentDateTimeUtc();
}
