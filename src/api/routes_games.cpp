/*
 * Builds the paths for games, the account's own games and its linked services. A path with an id
 * goes through withIds(), which gets the raw id beside the finished path. The linked-account paths
 * extend one another, from linkedAccount() through linkAttempts() and linkAttempt() to
 * linkConfirm(), so a change to an earlier one moves all the later ones.
 */
#include "api/routes.h"

#include "api/path_segment.h"

namespace tarvolin::routes {

QString game(const QString &gameId)
{
    return withIds({gameId}, QStringLiteral("/games/") + pathSegment(gameId));
}

QString gameStorefront(const QString &gameId)
{
    return withIds({gameId}, QStringLiteral("/games/") + pathSegment(gameId) + QStringLiteral("/storefront"));
}

QString gameViewer(const QString &gameId)
{
    return withIds({gameId}, QStringLiteral("/games/") + pathSegment(gameId) + QStringLiteral("/viewer"));
}

QString gameTaxonomy()
{
    return QStringLiteral("/game-taxonomy");
}

QString games()
{
    return QStringLiteral("/games");
}

QString myGames()
{
    return QStringLiteral("/me/games");
}

QString commonGames(const QString &accountId)
{
    return withIds({accountId},
                   QStringLiteral("/accounts/") + pathSegment(accountId) + QStringLiteral("/games/common"));
}

QString profileGame(const QString &gameId)
{
    return withIds({gameId}, QStringLiteral("/me/profile-games/") + pathSegment(gameId));
}

QString gameRules()
{
    return QStringLiteral("/game-rules");
}

QString gameResolution()
{
    return QStringLiteral("/game-resolution");
}

QString myGame()
{
    return QStringLiteral("/me/game");
}

QString linkedAccount(const QString &service)
{
    // A service is a name, not a numeric id, so it passes through pathSegment() alone, without
    // withIds(): "steam" gives "/me/steam".
    return QStringLiteral("/me/") + pathSegment(service);
}

QString linkAttempts(const QString &service)
{
    return linkedAccount(service) + QStringLiteral("/link");
}

QString linkAttempt(const QString &service, const QString &attempt)
{
    return linkAttempts(service) + u'/' + pathSegment(attempt);
}

QString linkConfirm(const QString &service, const QString &attempt)
{
    // With "twitch" and attempt "a1" the chain yields "/me/twitch/link/a1/confirm".
    return linkAttempt(service, attempt) + QStringLiteral("/confirm");
}

QString steamSync()
{
    return QStringLiteral("/me/steam/sync");
}

} // namespace tarvolin::routes
