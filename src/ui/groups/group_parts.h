// The pieces both group screens share: a member's face (avatar with the status dot, name and the
// owner's mark) and leaving a group after asking.
#pragma once

#include "api/models/member.h"
#include "api/models/wire_enums.h"

#include <QString>

#include <QCoroTask>

class QHBoxLayout;
class QWidget;

namespace tarvolin {

class Workspace;

// Adds the member's avatar, the name cut to the room left and, for the owner, the owner's mark.
// The member's presence; the signed-in account's own is kept with the account, not among the
// presences of others.
PresenceStatus memberStatus(const Workspace &ws, const Member &member);

void addMemberFace(QHBoxLayout *row, const Workspace &ws, const Member &member, bool owner, QWidget *parent);

// The hover fill of a row, rounded as the rows are.
void fillRowHover(QWidget *row);

// Asks, then takes the account out of the group; the store drops the group at once. Failures
// are shown over `context`. Completes with true when the account left.
QCoro::Task<bool> leaveGroup(QWidget *context, Workspace &ws, QString channelId);

} // namespace tarvolin
