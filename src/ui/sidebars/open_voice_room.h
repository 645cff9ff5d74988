// Opening a voice channel from a sidebar row or a voice invite: joining it when asked, then
// showing its room and telling the shell that something was opened.
#pragma once

#include <QString>

#include <functional>

namespace tarvolin {

class VoiceEngine;
class Workspace;

// With `join`, the engine's join starts without being waited for; without an engine nothing is
// joined.
void openVoiceRoom(Workspace &store, VoiceEngine *voice, const QString &channelId,
                   const std::function<void()> &opened, bool join = false);

} // namespace tarvolin
