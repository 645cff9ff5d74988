// The name of a team's voice room: "Team · " and the game's title in the language in force. The
// title comes from the catalog's cache only; a game it does not hold leaves the title empty.
#pragma once

#include "state/store/workspace_services.h"

#include <QString>

namespace tarvolin {

class TeamNaming : public GameCatalogService
{
public:
    static QString nameFor(const QString &title);

    void close() override {}
    std::optional<QString> teamName(const QString &gameId) const override;
};

} // namespace tarvolin
