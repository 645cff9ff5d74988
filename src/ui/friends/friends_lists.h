// What the friends page lists: its tabs, the tab it opens on and the relationships each tab
// shows, read from the store on every build.
#pragma once

#include "api/models/relationship.h"

#include <QList>

namespace tarvolin {

class People;

enum class FriendsTab { Online, All, Pending, Blocked };

inline constexpr FriendsTab kFriendsTabs[] = {FriendsTab::Online, FriendsTab::All, FriendsTab::Pending,
                                              FriendsTab::Blocked};

// Requests waiting for an answer open the page on them; else it opens on online friends.
FriendsTab firstTab(const People &people);

// The relationships a tab shows, by display name lower-cased in plain code-unit order. Online
// friends are those whose status is anything but offline, a phone included.
QList<Relationship> tabRows(const People &people, FriendsTab tab);

} // namespace tarvolin
