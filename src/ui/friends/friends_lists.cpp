/*
 * Filters the store's relationships by tab and sorts the result by name. shows() holds the rule
 * for each tab, and tabRows() returns a fresh list of copies on each call.
 */
#include "ui/friends/friends_lists.h"

#include "state/store/people.h"

#include <algorithm>

namespace tarvolin {

namespace {

bool shows(const People &people, FriendsTab tab, const Relationship &relationship)
{
    switch (tab) {
    case FriendsTab::Online:
        // Online is a subset of All: a blocked person or an open request stays out whatever the
        // status.
        return relationship.kind == RelationshipKind::Friend
               && people.statusOf(relationship.member.accountId.text()) != PresenceStatus::Offline;
    case FriendsTab::All:
        return relationship.kind == RelationshipKind::Friend;
    case FriendsTab::Pending:
        return relationship.kind == RelationshipKind::Incoming || relationship.kind == RelationshipKind::Outgoing;
    case FriendsTab::Blocked:
        return relationship.kind == RelationshipKind::Blocked;
    }
    return false;
}

} // namespace

FriendsTab firstTab(const People &people)
{
    return people.incoming() >= 1 ? FriendsTab::Pending : FriendsTab::Online;
}

QList<Relationship> tabRows(const People &people, FriendsTab tab)
{
    QList<Relationship> rows;
    for (const auto &[accountId, relationship] : people.relationships()) {
        if (shows(people, tab, relationship))
            rows.append(relationship);
    }
    // Names that differ only in case compare as equal, and the stable sort then keeps the order
    // the store gave: "Anna" and "anna" do not swap between builds while that order holds.
    std::stable_sort(rows.begin(), rows.end(), [](const Relationship &a, const Relationship &b) {
        return a.member.displayName.toLower() < b.member.displayName.toLower();
    });
    return rows;
}

} // namespace tarvolin
