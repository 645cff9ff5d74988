// The rows of the channel sidebar read from the store and the voice engine: the game sessions,
// every group of channels with folding and hidden muted channels, the people in each voice
// channel with their marks, and the reveal footer.
#pragma once

#include "api/models/guild_view.h"
#include "api/models/voice_state.h"
#include "ui/sidebars/sidebar_row.h"
#include "ui/sidebars/sidebar_actions.h"

#include <QList>

namespace tarvolin {

class VoiceEngine;
class Workspace;

namespace channel_rows {

// Every row of the open server; none without one. A row's hover actions are only those offered.
QList<SidebarRow> build(const Workspace &store, const VoiceEngine *voice, const SidebarActions &actions);
// The voice channel's own row and one row per person in it.
QList<SidebarRow> voiceRows(const Workspace &store, const VoiceEngine *voice, const GuildView &view,
                            const Channel &channel);
// The state is mine and its channel is the one the voice engine is in.
bool isMine(const Workspace &store, const VoiceEngine *voice, const VoiceState &state);
// Puts the marks of a person's row on `row`: the sound played, else the microphone off; the
// LIVE badge while they share their screen. My own row in my room follows the engine.
void voiceTrailing(const Workspace &store, const VoiceEngine *voice, const VoiceState &state,
                   SidebarRow &row);
// The server's channels hidden now because they are muted.
int hiddenCount(const Workspace &store, const GuildView &view);

}  // namespace channel_rows

} // namespace tarvolin
