/*
 * Reads a server's record from one JSON object. Id, name and owner must be text; a missing
 * description becomes empty, while missing pictures stay none, so callers can tell them from a
 * string that was sent.
 */
#include "api/models/guild.h"

#include "api/json_fields.h"

namespace tarvolin {

Guild Guild::fromJson(const JsonValue &value)
{
    const JsonFields<"id", "name", "owner_id", "about", "official", "icon_url", "cover_url",
                     "cover_scene"> f(value);
    return Guild{
        .id = f.get<"id">().text(),
        .name = f.get<"name">().text(),
        .ownerId = f.get<"owner_id">().text(),
        .about = f.get<"about">().textOr(QString()),
        .official = f.get<"official">().flagOr(false),
        .iconUrl = f.get<"icon_url">().optText(),
        .coverUrl = f.get<"cover_url">().optText(),
        .coverScene = f.get<"cover_scene">().optText(),
    };
}

} // namespace tarvolin
