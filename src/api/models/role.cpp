/*
 * Reads one role from its JSON object. The name and the permission set go through the word-sharing
 * helpers, so roles read while a SharedWords lives can share their texts.
 */
#include "api/models/role.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"

namespace tarvolin {

Role Role::fromJson(const JsonValue &value)
{
    const JsonFields<"permissions", "id", "name", "color", "position", "everyone"> f(value);
    const JsonValue &permissions = f.get<"permissions">();
    // Checked ahead of the other fields, before textSet walks the list.
    model::requireList(permissions);
    return Role{
        .id = f.get<"id">().text(),
        .name = model::word(f.get<"name">()),
        .color = f.get<"color">().optInteger(),
        .position = f.get<"position">().integer(),
        .permissions = model::textSet(permissions),
        .everyone = f.get<"everyone">().flagOr(false),
    };
}

} // namespace tarvolin
