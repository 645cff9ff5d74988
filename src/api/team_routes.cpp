/*
 * Builds the paths for game sessions and matches. Two local helpers put an id between a fixed
 * prefix and a tail, and most of the public functions with an id only choose the tail.
 */
#include "api/team_routes.h"

#include "api/path_segment.h"

namespace tarvolin::routes {

namespace {

// `tail` is appended as it is, so it brings its own slash: team "42" with "/commands" gives
// "/game-sessions/42/commands".
QString session(const QString &teamId, QLatin1String tail)
{
    return withIds({teamId}, QStringLiteral("/game-sessions/") + pathSegment(teamId) + tail);
}

QString match(const QString &matchId, QLatin1String tail)
{
    return withIds({matchId}, QStringLiteral("/game-matches/") + pathSegment(matchId) + tail);
}

} // namespace

QString gameSessions()
{
    return QStringLiteral("/game-sessions");
}

QString gameSessionGames()
{
    return QStringLiteral("/game-sessions/games");
}

QString mySessions()
{
    return QStringLiteral("/game-sessions/mine");
}

QString sessionCommands(const QString &teamId)
{
    return session(teamId, QLatin1String("/commands"));
}

QString sessionHidden(const QString &teamId)
{
    return session(teamId, QLatin1String("/hidden"));
}

QString roomGameMatches(const QString &channelId)
{
    // The id here is the channel's, so the path starts under "/channels/" and uses neither helper.
    return withIds({channelId},
                   QStringLiteral("/channels/") + pathSegment(channelId) + QLatin1String("/game-matches"));
}

QString gameMatch(const QString &matchId)
{
    return match(matchId, QLatin1String(""));
}

QString matchParticipation(const QString &matchId)
{
    return match(matchId, QLatin1String("/participation"));
}

} // namespace tarvolin::routes
