// A server as the signed-in account sees it: the record, channels and roles by position, the
// account's permissions and who is in voice; and the permission and rank tests of the screens.
#pragma once

#include "api/json_value.h"
#include "api/models/channel.h"
#include "api/models/guild.h"
#include "api/models/member.h"
#include "api/models/role.h"
#include "api/models/voice_state.h"
#include "api/models/wire_enums.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvolin {

struct GuildView
{
    Guild guild;
    QList<Channel> channels;   // by position, lowest first
    QList<Role> roles;         // by position, lowest (highest role) first
    WireSet<Permission> permissions;
    qint64 memberCount = 0;
    QList<VoiceState> voiceStates;   // replaced as a whole by the store

    // The rank of an account without any role that applies.
    static constexpr qint64 kLowestRank = qint64(1) << 30;

    // Its voice states hold the view's own copies of their server and channel ids.
    static GuildView fromJson(const JsonValue &value);

    // Has `state` hold this view's copies of the ids it names, instead of texts of its own.
    void shareIds(VoiceState &state) const;

    // The account holds the permission here; ownership is not considered.
    bool can(Permission permission) const;
    bool isOwner(const MessageId &accountId) const;
    // -1 for the owner, else the best position among the everyone-role and the given roles; a
    // smaller number is a higher rank.
    qint64 rank(const MessageId &accountId, const QStringList &roleIds) const;
    // The actor ranks above the member: never over the owner or oneself, always as the owner.
    bool outranks(const QString &actorId, const QStringList &actorRoleIds,
                  const Member &member) const;
    // The actor ranks above the role: always as the owner.
    bool outranksRole(const QString &actorId, const QStringList &actorRoleIds,
                      const Role &role) const;
    // The member sees the channel: public channels, the owner, or a role listed in `see`.
    bool sees(const Member &member, const Channel &channel) const;
};

} // namespace tarvolin
