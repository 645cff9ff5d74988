#include "api/models/voice_state.h"

VoiceState VoiceState::fromJson(const JsonValue &value)
{
    return VoiceState{
        .guildId = value["guild_id"].text(),
        .accountId = value["account_id"].text(),
        .channelId = value["channel_id"].optText(),
        .selfMute = value["self_mute"].flagOr(false),
        .selfDeaf = value["self_deaf"].flagOr(false),
        .streaming = value["streaming"].flagOr(false),
    };
}
