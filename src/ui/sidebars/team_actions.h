// TeamActions: what the team finder gives the sidebars: the server's team sessions under "Game
// sessions", their folding by game, my team's room and the find-a-team page with the count of
// sessions found. Without a team finder there are no session rows and no "My team" or "Find a
// team" entry; without the session pages there are no session rows and no label action.
#pragma once

#include "api/models/guild_view.h"
#include "ui/sidebars/sidebar_row.h"

#include <QList>
#include <QString>

namespace tarvolin {

class TeamActions
{
public:
    virtual ~TeamActions() = default;

    virtual QList<SidebarRow> sessionRows(const GuildView &view) const
    {
        Q_UNUSED(view)
        return {};
    }
    // The page of a team session, which its row opens.
    virtual bool canOpenSession() const { return false; }
    // The page of all the server's sessions, which the "Game sessions" label's action opens.
    virtual bool canOpenServerGames() const { return false; }
    // A game header of several team sessions was tapped: its sessions expand or fold.
    virtual void toggleSessionGame(const QString &gameId) { Q_UNUSED(gameId) }

    // The page of my team's room.
    virtual bool canOpenTeam() const { return false; }
    virtual void openTeam() {}

    // The find-a-team page, and the team sessions loaded in its list.
    virtual bool canFindTeams() const { return false; }
    virtual int findTeamsCount() const { return 0; }
};

} // namespace tarvolin
