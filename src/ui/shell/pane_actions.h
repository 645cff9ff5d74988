// PaneActions: everything the panes open of other screens, in the one object that answers them
// all; each pane takes only the part it needs.
#pragma once

#include "ui/actions/channel_actions.h"
#include "ui/actions/expression_actions.h"
#include "ui/actions/game_actions.h"
#include "ui/actions/person_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/actions/room_game_actions.h"
#include "ui/actions/server_actions.h"
#include "ui/sidebars/team_actions.h"
#include "ui/sidebars/sidebar_actions.h"

namespace tarvolin {

class PaneActions : public ServerActions,
                    public ChannelActions,
                    public PersonActions,
                    public ReportActions,
                    public ExpressionActions,
                    public TeamActions,
                    public RoomGameActions,
                    public GameActions
{
public:
    SidebarActions sidebar() { return {*this, *this, *this, *this, *this}; }
};

} // namespace tarvolin
