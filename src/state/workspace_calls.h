// The values of the store's server calls: the named options that a call sends only when they
// are given, and the models the calls take and return.
#pragma once

#include "api/json_value.h"
#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/crop.h"
#include "api/models/expressions.h"
#include "api/models/invite.h"
#include "api/models/invite_preview.h"
#include "api/models/role.h"
#include "api/ordered_json.h"

#include <QString>

#include <optional>

// What updateGuild changes.
struct GuildChanges
{
    std::optional<QString> name;
    std::optional<QString> about;
    std::optional<QString> coverScene;
};

// The limits of a new invite.
struct InviteOptions
{
    qint64 maxUses = 0;            // 0: unlimited
    qint64 ttlSeconds = 604'800;   // 7 days
};
