#include "api/models/guild.h"

Guild Guild::fromJson(const JsonValue &value)
{
    return Guild{
        .id = value["id"].text(),
        .name = value["name"].text(),
        .ownerId = value["owner_id"].text(),
        .about = value["about"].textOr(QString()),
        .official = value["official"].flagOr(false),
        .iconUrl = value["icon_url"].optText(),
        .coverUrl = value["cover_url"].optText(),
        .coverScene = value["cover_scene"].optText(),
    };
}
