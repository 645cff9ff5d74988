// The rows of the home sidebar read from the store: the fixed places (Friends, My team, Find a
// team, Requests, Saved messages), the "Direct messages" label and the conversations, newest
// first, with their marks.
#pragma once

#include "ui/sidebars/sidebar_row.h"
#include "ui/sidebars/sidebar_actions.h"

#include <QList>

#include <optional>

namespace tarvolin {

class VoiceEngine;
class Workspace;

namespace home_rows {

inline const QString kFriends = QStringLiteral("friends");
inline const QString kTeam = QStringLiteral("team");
inline const QString kFindTeams = QStringLiteral("find-teams");
inline const QString kRequests = QStringLiteral("requests");
inline const QString kSaved = QStringLiteral("saved");

// My team, Find a team and the new-group action only while the actions offer them.
QList<SidebarRow> build(const Workspace &store, const VoiceEngine *voice, const SidebarActions &actions);
// The row of one conversation as build() makes it; none for a request or an unknown channel.
std::optional<SidebarRow> conversationRowOf(const Workspace &store, const VoiceEngine *voice, const QString &channelId);

}  // namespace home_rows

} // namespace tarvolin
