// The rows of a server's running team sessions under "Game sessions" in the channel sidebar: a
// game of one session as one row, a game of several as a header whose sessions fold under it.
#pragma once

#include "ui/sidebars/sidebar_row.h"

#include <QList>

namespace tarvolin {

class VoiceEngine;
class Workspace;
struct GuildView;

QList<SidebarRow> sessionRows(Workspace &workspace, const VoiceEngine *voice, const GuildView &view);

} // namespace tarvolin
