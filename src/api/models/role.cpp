#include "api/models/role.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

Role Role::fromJson(const JsonValue &value)
{
    const JsonFields<"permissions", "id", "name", "color", "position", "everyone"> f(value);
    const JsonValue &permissions = f.get<"permissions">();
    model::requireList(permissions);
    return Role{
        .id = f.get<"id">().text(),
        .name = f.get<"name">().text(),
        .color = f.get<"color">().optInteger(),
        .position = f.get<"position">().integer(),
        .permissions = model::textSet(permissions),
        .everyone = f.get<"everyone">().flagOr(false),
    };
}
