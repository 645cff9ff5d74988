/*
 * Builds the shared profile data from one JSON object, handing each nested part to its own reader.
 * The look has no key of its own and is read from the fields of the outer object.
 */
#include "api/models/person_shared.h"

#include "api/models/model_reading.h"

namespace tarvolin {

namespace {

std::optional<QString> twitchLoginOf(const JsonValue &twitch)
{
    // Anything but an object, null included, means no linked channel and is not an error.
    if (!twitch.isObject())
        return std::nullopt;
    return twitch["login"].optText();
}

QList<MutualGuild> mutualGuildsOf(const JsonValue &value)
{
    // Checked before the list is read, a step that mutual_friends goes without.
    model::requireList(value);
    return model::list<MutualGuild>(value);
}

} // namespace

MutualGuild MutualGuild::fromJson(const JsonValue &value)
{
    return MutualGuild{
        .iconUrl = value["icon_url"].optText(),
        .id = value["id"].text(),
        .name = value["name"].text(),
    };
}

PersonShared PersonShared::fromJson(const JsonValue &value)
{
    return PersonShared{
        .createdAt = model::time(value["created_at"]),
        .mutualGuilds = mutualGuildsOf(value["mutual_guilds"]),
        .mutualFriends = model::list<Member>(value["mutual_friends"]),
        .look = Look::fromJson(value),
        .games = model::ids(value["games"]),
        .twitchLogin = twitchLoginOf(value["twitch"]),
        .showcase = model::objectTested<Showcase>(value["showcase"]),
    };
}

} // namespace tarvolin
