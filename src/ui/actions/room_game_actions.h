// RoomGameActions: what a notice of a game picked in the user's voice room opens of the team
// features: the room's game pick and its team-search panel, and the game's title. Each is used
// only while its `can…` is true; otherwise the notice's Details opens the room's place.
#pragma once

#include <QString>

#include <optional>

namespace tarvolin {

class RoomGameActions
{
public:
    virtual ~RoomGameActions() = default;

    // The room's game pick, and whether it is open now (a notice then stays away).
    virtual bool canOpenGamePick() const { return false; }
    virtual bool gamePickOpen(const QString &roomId) const
    {
        Q_UNUSED(roomId)
        return false;
    }
    virtual void openGamePick(const QString &roomId) { Q_UNUSED(roomId) }

    // The room's team-search panel, for a search the store keeps for the room.
    virtual bool canOpenSearchPanel() const { return false; }
    virtual bool keepsSearch(const QString &roomId, const QString &searchId) const
    {
        Q_UNUSED(roomId) Q_UNUSED(searchId)
        return false;
    }
    virtual void openSearchPanel(const QString &roomId) { Q_UNUSED(roomId) }

    // The game's title in the interface's language; none when the catalog cache lacks it.
    virtual std::optional<QString> gameTitle(const QString &gameId) const
    {
        Q_UNUSED(gameId)
        return std::nullopt;
    }
};

} // namespace tarvolin
