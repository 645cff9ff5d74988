/*
 * Reads a server with its channels, roles and voice states, and answers what an account may do or
 * see there. Channels and roles are put in order of position once, while reading. Questions of
 * standing go through rank(), where a smaller number stands higher, and the owner is decided apart
 * from the roles. Private channels are decided by role ids instead of rank.
 */
#include "api/models/guild_view.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

#include <algorithm>

namespace tarvolin {

namespace {

// Positions are compared, never subtracted: large positions must not overflow. Lists mostly come
// in order already, and a stable sort would still take a buffer and move every item.
template<typename T>
void sortByPosition(QList<T> &items)
{
    const auto before = [](const T &a, const T &b) { return a.position < b.position; };
    if (!std::is_sorted(items.cbegin(), items.cend(), before))
        std::stable_sort(items.begin(), items.end(), before);
}

} // namespace

GuildView GuildView::fromJson(const JsonValue &value)
{
    const JsonFields<"guild", "permissions", "channels", "roles", "member_count",
                     "voice_states"> f(value);
    const JsonValue &guild = f.get<"guild">();
    model::requireObject(guild);
    const JsonValue &permissions = f.get<"permissions">();
    model::requireList(permissions);
    GuildView view{
        .guild = Guild::fromJson(guild),
        .channels = model::list<Channel>(f.get<"channels">()),
        .roles = model::list<Role>(f.get<"roles">()),
        .permissions = wireSet<Permission>(permissions),
        .memberCount = f.get<"member_count">().integer(),
        .voiceStates = model::list<VoiceState>(f.get<"voice_states">()),
    };
    sortByPosition(view.channels);
    sortByPosition(view.roles);
    // Runs once the view is filled, because shareIds() looks the ids up in the view's own guild
    // and channels.
    for (VoiceState &state : view.voiceStates)
        view.shareIds(state);
    return view;
}

void GuildView::shareIds(VoiceState &state) const
{
    // The two are equal already, so the value does not change; the assignment lets the state use
    // the guild's implicitly shared string in place of a copy of its own.
    if (state.guildId == guild.id)
        state.guildId = guild.id;
    if (!state.channelId)
        return;
    const auto channel = std::find_if(channels.cbegin(), channels.cend(),
                                      [&](const Channel &c) { return c.id == *state.channelId; });
    if (channel != channels.cend())
        state.channelId = channel->id;
}

bool GuildView::can(Permission permission) const
{
    return permissions.contains(permission);
}

bool GuildView::isOwner(const MessageId &accountId) const
{
    return accountId == guild.ownerId;
}

// The owner gets -1, ahead of positions from 0 up; others get the smallest position among their
// roles and the everyone role. With roles at 1 and 3 and everyone at 9, all below kLowestRank,
// holding the role at 3 gives 3 and holding none gives 9.
qint64 GuildView::rank(const MessageId &accountId, const QStringList &roleIds) const
{
    if (isOwner(accountId))
        return -1;
    qint64 best = kLowestRank;
    for (const Role &role : roles) {
        if (role.position < best && (role.everyone || roleIds.contains(role.id)))
            best = role.position;
    }
    return best;
}

bool GuildView::outranks(const QString &actorId, const QStringList &actorRoleIds,
                         const Member &member) const
{
    // Must come before the test of the actor: otherwise an owner would outrank themselves.
    if (isOwner(member.accountId) || actorId == member.accountId)
        return false;
    if (isOwner(actorId))
        return true;
    // Strictly smaller, so two members of equal rank cannot act on each other.
    return rank(actorId, actorRoleIds) < rank(member.accountId, member.roleIds);
}

bool GuildView::outranksRole(const QString &actorId, const QStringList &actorRoleIds,
                             const Role &role) const
{
    // The owner is tested on their own, so the answer does not depend on the role's position being
    // above -1. Others do not outrank a role level with their best one.
    return isOwner(actorId) || rank(actorId, actorRoleIds) < role.position;
}

bool GuildView::sees(const Member &member, const Channel &channel) const
{
    if (!channel.isPrivate || isOwner(member.accountId))
        return true;
    // A member's role ids need not name the everyone role, so its id is looked up to match a
    // private channel that lists it.
    const auto everyone = std::find_if(roles.begin(), roles.end(),
                                       [](const Role &role) { return role.everyone; });
    // An empty `see` list matches nobody, which leaves the private channel to the owner alone.
    return std::any_of(channel.see.begin(), channel.see.end(), [&](const QString &roleId) {
        return member.roleIds.contains(roleId) || (everyone != roles.end() && everyone->id == roleId);
    });
}

} // namespace tarvolin
