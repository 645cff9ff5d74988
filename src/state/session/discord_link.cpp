/*
 * Reads the two server answers of the Discord hand-over; an empty object counts as pending, one
 * with fields does not.
 */
#include "state/session/discord_link.h"

#include "api/models/model_reading.h"

namespace tarvolin {

DiscordStart DiscordStart::fromJson(const JsonValue &answer)
{
    return {.state = answer["state"].text(), .url = model::webAddress(answer["url"])};
}

bool discordPending(const JsonValue &answer)
{
    return answer.isNull() || (answer.isObject() && answer.fieldCount() == 0);
}

} // namespace tarvolin
