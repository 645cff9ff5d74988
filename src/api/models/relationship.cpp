/*
 * Reads a relationship from one object that carries the member's fields and the kind side by side.
 */
#include "api/models/relationship.h"

namespace tarvolin {

Relationship Relationship::fromJson(const JsonValue &value)
{
    return Relationship{
        .member = Member::fromJson(value),
        .kind = wireValue(value["kind"], RelationshipKind::None),
    };
}

} // namespace tarvolin
