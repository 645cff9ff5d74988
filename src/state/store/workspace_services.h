// What the store asks of the world around it: the voice engine's rooms, the shell's room game
// notice and the services of the game, team, partner and GIF features. Each is handed to the
// store when it is made; one that is not given does nothing, so a use is gated only by its
// feature.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvolin {

class Messenger;

// The media rooms the voice engine is in.
class RoomDirectory
{
public:
    virtual ~RoomDirectory() = default;
    // The remote accounts in the media room of a channel; none when the engine is not in it.
    virtual std::optional<QStringList> remoteAccountsIn(const QString &channelId) const = 0;
};

// The shell's notice of a game picked in a voice room.
class RoomGameNotice
{
public:
    virtual ~RoomGameNotice() = default;
    virtual void onRoomGame(const QString &channelId, const QString &actorId,
                            const std::optional<QString> &gameId, const QString &id) = 0;
};

// The watch of the game running on this computer.
class GameWatchService
{
public:
    virtual ~GameWatchService() = default;
    // Starts the periodic check unless it runs already.
    virtual void start() = 0;
    // Decides again whether to watch and report games, after the privacy choices changed.
    virtual void look() = 0;
    virtual void dispose() = 0;
};

// The game catalog.
class GameCatalogService
{
public:
    virtual ~GameCatalogService() = default;
    // Empties its caches and refuses further requests.
    virtual void close() = 0;
    // The name a team search for the game goes by; none when the game is not known yet.
    virtual std::optional<QString> teamName(const QString &gameId) const = 0;
};

// The partner-matching store.
class PartnerService
{
public:
    virtual ~PartnerService() = default;
    // Fetches the partner document again; `revoked` first drops the suggestion and team offer.
    virtual void sync(bool revoked) = 0;
    // Clears the save issue and syncs.
    virtual void reload() = 0;
    virtual void dispose() = 0;
    // The name of a player of the open asks.
    virtual std::optional<QString> nameOf(const QString &accountId) const = 0;
};

// The after-game ratings.
class FeedbackService
{
public:
    virtual ~FeedbackService() = default;
    // Reloads the games to rate; failures stay inside.
    virtual void load() = 0;
    virtual void dispose() = 0;
};

// The find-a-team list.
class TeamFinderService
{
public:
    virtual ~TeamFinderService() = default;
    // The count of new team searches shown as a notice.
    virtual qint64 newTeams() const = 0;
    // Adds `count` to that count.
    virtual void notice(qint64 count) = 0;
};

// The team searches the store keeps by team and by voice room, in step with the server.
class TeamSearchService
{
public:
    // What the store reads of the team search shown for a voice room.
    struct RoomSearch
    {
        QString gameId;
        qint64 size = 2;        // the team's size
        bool isolated = false;  // the room belongs to the team alone
    };

    virtual ~TeamSearchService() = default;
    virtual std::optional<RoomSearch> roomSearch(const QString &channelId) const = 0;
    // A name that the own team search, else a listed one, knows for the account.
    virtual std::optional<QString> nameOf(const QString &accountId) const = 0;
    // The server said that this team changed; the next sync takes it.
    virtual void sessionChanged(const QString &teamId) = 0;
    virtual void syncMatches() = 0;
};

// The GIF search.
class GifService
{
public:
    virtual ~GifService() = default;
    // READY brought another key: the client made for the old one goes.
    virtual void keyChanged() = 0;
};

struct WorkspaceServices
{
    std::unique_ptr<RoomDirectory> rooms;
    std::unique_ptr<RoomGameNotice> roomGames;
    std::unique_ptr<GameWatchService> games;
    std::unique_ptr<GameCatalogService> catalog;
    std::unique_ptr<PartnerService> partners;
    std::unique_ptr<FeedbackService> feedback;
    std::unique_ptr<TeamFinderService> teamFinder;
    std::unique_ptr<TeamSearchService> teams;
    std::unique_ptr<GifService> gifs;
    // The host's channels, which outlive the store. With them and without `games`, the store's
    // own running-game watch answers the store's calls.
    Messenger *host = nullptr;

    // Puts a service that does nothing wherever none was given.
    void fillGaps();
};

} // namespace tarvolin
