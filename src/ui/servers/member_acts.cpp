/*
 * Builds the list of acts in menu order from the offers passed in, the viewer's rights on the
 * loaded server and the relationship held with the person. Viewing oneself ends the list early,
 * with Profile and Roles as the only possible entries.
 */
#include "ui/servers/member_acts.h"

#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

namespace tarvolin {

namespace {

RelationshipKind relationshipWith(const Workspace &workspace, const QString &accountId)
{
    // A person without a stored relationship counts as None, which leads to a Block entry and no
    // Unfriend.
    const Relationship *held = workspace.people().relationships().find(accountId);
    return held ? held->kind : RelationshipKind::None;
}

} // namespace

QList<MemberAct> memberActs(const Workspace &workspace, const std::optional<QString> &guildId,
                            const Member &member, MemberOffers offers)
{
    const QString me = workspace.account().me().id;
    const GuildView *view = guildId ? workspace.servers().guildView(*guildId) : nullptr;
    QList<MemberAct> acts;
    if (offers.profile)
        acts.append(MemberAct::Profile);
    if (member.accountId == me) {
        if (view && view->can(Permission::ManageRoles) && !view->isOwner(me))
            acts.append(MemberAct::Roles);
        return acts;
    }
    if (offers.message)
        acts.append(MemberAct::Message);
    if (view) {
        if (view->can(Permission::ManageRoles) && !view->isOwner(member.accountId))
            acts.append(MemberAct::Roles);
        // The right alone is not enough: the viewer must also outrank the member. A member who is
        // timed out then gets Lift, Kick and Ban; another gets Timeout, Kick and Ban.
        if (view->can(Permission::KickBan) && view->outranks(me, workspace.servers().myRoles(*guildId), member))
            acts << (member.timedOut() ? MemberAct::Lift : MemberAct::Timeout) << MemberAct::Kick << MemberAct::Ban;
        // The viewer's own entry has returned above, so an owner is never offered a transfer to
        // themselves.
        if (view->isOwner(me))
            acts.append(MemberAct::Transfer);
    }
    const RelationshipKind relationship = relationshipWith(workspace, member.accountId.text());
    if (relationship == RelationshipKind::Friend)
        acts.append(MemberAct::Unfriend);
    // Exactly one of the two is listed. A friend gets Unfriend and Block together.
    acts.append(relationship == RelationshipKind::Blocked ? MemberAct::Unblock : MemberAct::Block);
    if (offers.report)
        acts.append(MemberAct::Report);
    return acts;
}

bool isDanger(MemberAct act)
{
    return act == MemberAct::Kick || act == MemberAct::Ban || act == MemberAct::Transfer || act == MemberAct::Block;
}

} // namespace tarvolin
