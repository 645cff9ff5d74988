// The signed-in account's relation to one person: friend, request either way, or blocked.
#pragma once

#include "api/json_value.h"
#include "api/models/member.h"

#include <QString>

struct Relationship
{
    Member member;   // read from the same object
    QString kind;    // "friend", "incoming", "outgoing", "blocked"; "none" once it is gone

    static Relationship fromJson(const JsonValue &value);
};
