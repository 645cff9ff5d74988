// Where one person is in voice: the server and channel, and their microphone, sound and screen.
#pragma once

#include "api/json_value.h"

#include <QString>

#include <optional>

namespace tarvolin {

struct VoiceState
{
    QString guildId;   // "0" for a direct or group call
    QString accountId;
    std::optional<QString> channelId;   // none once the person has left voice
    bool selfMute = false;
    bool selfDeaf = false;
    bool streaming = false;

    static VoiceState fromJson(const JsonValue &value);
};

} // namespace tarvolin
