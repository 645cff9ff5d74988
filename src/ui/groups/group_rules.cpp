/*
 * Holds the rules of group membership as plain functions over the store's models, with no state of
 * their own. The list functions return new lists and leave the conversation and the relationships
 * as they were.
 */
#include "ui/groups/group_rules.h"

#include "state/store/people.h"

#include <algorithm>

namespace tarvolin {

namespace group_rules {

int freePlaces(qsizetype members)
{
    // Never negative: 7 members leave 3 places, 10 leave none, and 12 would also give 0 rather
    // than -2.
    return std::max(0, kLimit - int(members));
}

bool isOwner(const Conversation &group, const QString &accountId)
{
    // A group without an owner id has no owner, so ownerFirst() then keeps the order as it is.
    return group.ownerId && *group.ownerId == accountId;
}

QList<Member> ownerFirst(const Conversation &group)
{
    QList<Member> members = group.members;
    std::stable_partition(members.begin(), members.end(),
                          [&](const Member &m) { return isOwner(group, m.accountId.text()); });
    return members;
}

QList<Member> candidates(const People &people, const QSet<QString> &exclude)
{
    QList<Member> friends;
    for (const auto &[id, relationship] : people.relationships()) {
        if (relationship.kind == RelationshipKind::Friend && !exclude.contains(relationship.member.accountId.text()))
            friends.append(relationship.member);
    }
    // Stable, so friends whose lower-cased names are equal stay in the order the relationships
    // gave them.
    std::stable_sort(friends.begin(), friends.end(), [](const Member &a, const Member &b) {
        return a.displayName.toLower() < b.displayName.toLower();
    });
    return friends;
}

bool matches(const Member &person, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    return wanted.isEmpty() || person.displayName.toLower().contains(wanted)
           || person.username.toLower().contains(wanted);
}

QList<GroupMemberAct> memberActs(bool mine, bool owns)
{
    QList<GroupMemberAct> acts{GroupMemberAct::Profile};
    if (mine)
        return acts;
    acts << GroupMemberAct::Message;
    // Handing over the group and removing someone are offered to the owner alone, and not on the
    // owner's own row.
    if (owns)
        acts << GroupMemberAct::Owner << GroupMemberAct::Remove;
    return acts;
}

} // namespace group_rules

} // namespace tarvolin
