/*
 * Reads one voice state from its JSON object. The server and account ids are required texts, while
 * a missing channel is kept as none, and the three flags are read with false as their fallback.
 */
#include "api/models/voice_state.h"

#include "api/json_fields.h"

namespace tarvolin {

VoiceState VoiceState::fromJson(const JsonValue &value)
{
    const JsonFields<"guild_id", "account_id", "channel_id", "self_mute", "self_deaf",
                     "streaming"> f(value);
    return VoiceState{
        .guildId = f.get<"guild_id">().text(),
        .accountId = f.get<"account_id">().text(),
        .channelId = f.get<"channel_id">().optText(),
        .selfMute = f.get<"self_mute">().flagOr(false),
        .selfDeaf = f.get<"self_deaf">().flagOr(false),
        .streaming = f.get<"streaming">().flagOr(false),
    };
}

} // namespace tarvolin
