#include "api/models/voice_ticket.h"

VoiceTicket VoiceTicket::fromJson(const JsonValue &value)
{
    return VoiceTicket{
        .url = value["url"].text(),
        .token = value["token"].text(),
        .canSpeak = value["can_speak"].flag(),
    };
}
