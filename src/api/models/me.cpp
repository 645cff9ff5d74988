/*
 * Reads the account from one JSON object. Most fields come from its top level and the privacy
 * choices from a nested object, while the Discord name and the teen mark are derived by the two
 * helpers.
 */
#include "api/models/me.h"

#include "api/models/model_reading.h"

namespace tarvolin {

namespace {

std::optional<QString> discordNameOf(const JsonValue &value)
{
    // A name sent without the linked mark is dropped, so callers can tell a linked account by the
    // presence of the value alone.
    if (!value["discord_linked"].isTrue())
        return std::nullopt;
    return value["discord_name"].textOr(QString());
}

bool isTeen(const JsonValue &ageGroup)
{
    // The kind is tested first, so an age group that is absent, null or not a text gives false
    // without being read as one.
    return ageGroup.isText() && ageGroup.textView() == "teen";
}

} // namespace

Me Me::fromJson(const JsonValue &value)
{
    // Absent or null privacy reads every choice as its default.
    const JsonValue privacy = value["privacy"];
    model::nullTest(privacy);
    // The fallbacks for status, privacy and intro repeat the defaults of the struct's fields, so
    // an account read without them equals a default one there; change both places together.
    return Me{
        .id = value["id"].text(),
        .username = value["username"].text(),
        .displayName = value["display_name"].text(),
        .status = wireValue(value["status"], PresenceStatus::Online),
        .avatarUrl = value["avatar_url"].optText(),
        .email = value["email"].optText(),
        .friendRequests = privacy["friend_requests"].textOr(QStringLiteral("everyone")),
        .messageRequests = privacy["message_requests"].textOr(QStringLiteral("servers")),
        .showGame = privacy["show_game"].flagOr(true),
        .recordPlay = privacy["record_play"].flagOr(true),
        .shareCommon = privacy["share_common"].flagOr(false),
        .shareHours = privacy["share_hours"].flagOr(false),
        .teen = isTeen(value["age_group"]),
        .customStatus = model::nullTested<CustomStatus>(value["custom_status"]),
        .activity = value["activity"].optText(),
        .discordName = discordNameOf(value),
        .look = Look::fromJson(value),
        .games = model::ids(value["games"]),
        .intro = value["intro"].textOr(QStringLiteral("done")),
    };
}

} // namespace tarvolin
