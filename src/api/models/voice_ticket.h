// Admission to a voice room: the media server's address, the token for this join and whether the
// account may speak there.
#pragma once

#include "api/json_value.h"

#include <QString>

namespace tarvolin {

struct VoiceTicket
{
    QString url;
    QString token;   // a credential: never logged
    bool canSpeak = false;

    static VoiceTicket fromJson(const JsonValue &value);
};

} // namespace tarvolin
