// What the sidebars and the member list open of other screens, as the shell offers them: one
// set of typed actions, each entry with whether its screen is there.
#pragma once

#include "ui/actions/channel_actions.h"
#include "ui/actions/person_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/actions/server_actions.h"
#include "ui/sidebars/team_actions.h"

namespace tarvolin {

struct SidebarActions
{
    ServerActions &servers;
    ChannelActions &channels;
    PersonActions &people;
    ReportActions &reports;
    TeamActions &teams;
};

} // namespace tarvolin
