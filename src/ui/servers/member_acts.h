// The actions a viewer is offered on one person shown inside a server or a conversation,
// worked out afresh from the viewer's rights, the role order and the relationship.
#pragma once

#include "api/models/member.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

class Workspace;

// In menu order.
enum class MemberAct { Profile, Message, Roles, Timeout, Lift, Kick, Ban, Transfer, Unfriend, Block, Unblock, Report };

// Which of the entries that need another screen may be offered here.
struct MemberOffers
{
    bool profile = true;
    bool message = true;
    bool report = true;
};

// No server, or a server not loaded, leaves every server action out.
QList<MemberAct> memberActs(const Workspace &workspace, const std::optional<QString> &guildId,
                            const Member &member, MemberOffers offers);

// Kick, ban, the hand-over and blocking are drawn in the danger colour.
bool isDanger(MemberAct act);

} // namespace tarvolin
