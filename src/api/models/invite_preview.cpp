/*
 * Reads the JSON answer to an invite lookup into one flat record in a single step; the code comes
 * from the caller, as it is not read from the answer.
 */
#include "api/models/invite_preview.h"

#include "api/models/model_reading.h"

namespace tarvolin {

InvitePreview InvitePreview::fromJson(const QString &code, const JsonValue &value)
{
    // The server's id, name and member count have no fallback. The channel fields are optional, so
    // an invite that opens no channel still gives a preview.
    return InvitePreview{
        .code = code,
        .guildId = value["guild_id"].text(),
        .guildName = value["guild_name"].text(),
        .guildAbout = value["guild_about"].textOr(QString()),
        .guildIconUrl = value["guild_icon_url"].optText(),
        .guildCoverUrl = value["guild_cover_url"].optText(),
        .guildCoverScene = value["guild_cover_scene"].optText(),
        .memberCount = value["member_count"].integer(),
        .onlineCount = value["online_count"].integerOr(0),
        .voiceCount = value["voice_count"].integerOr(0),
        .onlineAvatarUrls = model::ids(value["online_avatar_urls"]),
        .channelId = value["channel_id"].optText(),
        .channelName = value["channel_name"].optText(),
        .channelCount = value["channel_count"].optInteger(),
        .channelAvatarUrls = model::ids(value["channel_avatar_urls"]),
    };
}

} // namespace tarvolin
