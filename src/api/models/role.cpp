#include "api/models/role.h"

#include "api/models/model_reading.h"

Role Role::fromJson(const JsonValue &value)
{
    const JsonValue permissions = value["permissions"];
    model::requireList(permissions);
    return Role{
        .id = value["id"].text(),
        .name = value["name"].text(),
        .color = value["color"].optInteger(),
        .position = value["position"].integer(),
        .permissions = model::textSet(permissions),
        .everyone = value["everyone"].flagOr(false),
    };
}
