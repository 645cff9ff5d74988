/*
 * Turns one JSON object into a VoiceTicket by reading its url, token and can_speak keys.
 */
#include "api/models/voice_ticket.h"

namespace tarvolin {

VoiceTicket VoiceTicket::fromJson(const JsonValue &value)
{
    return VoiceTicket{
        .url = value["url"].text(),
        .token = value["token"].text(),
        .canSpeak = value["can_speak"].flag(),
    };
}

} // namespace tarvolin
