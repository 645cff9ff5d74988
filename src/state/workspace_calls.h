// The values of the store's server, people and account calls: the named options that a call
// sends only when they are given, and the models the calls take and return.
#pragma once

#include "api/json_value.h"
#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/crop.h"
#include "api/models/custom_status.h"
#include "api/models/device.h"
#include "api/models/expressions.h"
#include "api/models/invite.h"
#include "api/models/invite_preview.h"
#include "api/models/member.h"
#include "api/models/person_shared.h"
#include "api/models/relationship.h"
#include "api/models/role.h"
#include "api/models/showcase.h"
#include "api/ordered_json.h"
#include "state/discord_link.h"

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

// What setLook changes.
struct LookChanges
{
    std::optional<QString> bio;
    std::optional<QString> cover;
    std::optional<QString> displayName;
    std::optional<QString> frame;
};

// What setPrivacy changes; the first three keep the account's current choice when not given.
struct PrivacyChanges
{
    std::optional<QString> friendRequests;
    std::optional<QString> messageRequests;
    std::optional<bool> showGame;
    std::optional<bool> recordPlay;
    std::optional<bool> shareCommon;
    std::optional<bool> shareHours;
};
