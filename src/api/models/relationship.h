// The signed-in account's relation to one person: friend, request either way, or blocked.
#pragma once

#include "api/json_value.h"
#include "api/models/member.h"
#include "api/models/wire_enums.h"

#include <QString>

namespace tarvolin {

struct Relationship
{
    Member member;   // read from the same object
    RelationshipKind kind = RelationshipKind::None;   // an unknown one reads as none

    static Relationship fromJson(const JsonValue &value);
};

} // namespace tarvolin
