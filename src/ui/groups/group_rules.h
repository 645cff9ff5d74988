// What the group screens decide without a widget: the limit of a group, who is listed first,
// which friends can be picked and what the member menu of the panel offers.
#pragma once

#include "api/models/conversation.h"
#include "api/models/member.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tarvolin {

class People;

namespace group_rules {

// People in a group, the account included.
inline constexpr int kLimit = 10;
// Friends a new group may be given: the account takes the tenth place.
inline constexpr int kNewGroupPicks = kLimit - 1;

// The friends that can still join a group of `members`.
int freePlaces(qsizetype members);

bool isOwner(const Conversation &group, const QString &accountId);

// The owner first, then the others in the conversation's order.
QList<Member> ownerFirst(const Conversation &group);

// The friends not in `exclude`, by display name lower-cased in plain code-unit order.
QList<Member> candidates(const People &people, const QSet<QString> &exclude);

// An empty query matches everyone; else the lower-cased display name or username must hold the
// query, itself trimmed and lower-cased.
bool matches(const Member &person, const QString &query);

// The panel's own entries of a member row's menu, in menu order.
enum class GroupMemberAct { Profile, Message, Owner, Remove };
QList<GroupMemberAct> memberActs(bool mine, bool owns);

} // namespace group_rules

} // namespace tarvolin
