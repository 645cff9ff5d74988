// The REST paths of team sessions and of a voice room's game pick; ids go in only as 1 to 20
// ASCII digits.
#pragma once

#include <QString>

namespace tarvolin::routes {

QString gameSessions();
QString gameSessionGames();
QString mySessions();
QString sessionCommands(const QString &teamId);
QString sessionHidden(const QString &teamId);
QString roomGameMatches(const QString &channelId);
QString gameMatch(const QString &matchId);
QString matchParticipation(const QString &matchId);

} // namespace tarvolin::routes
