/*
 * Starts the join before the room is opened and `opened` is run; a null engine skips only the
 * join, and an empty callback is allowed.
 */
#include "ui/sidebars/open_voice_room.h"

#include "state/store/place.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"

namespace tarvolin {

void openVoiceRoom(Workspace &store, VoiceEngine *voice, const QString &channelId,
                   const std::function<void()> &opened, bool join)
{
    if (join && voice)
        voice->startJoin(channelId);
    store.place().openChannel(channelId);
    if (opened)
        opened();
}

} // namespace tarvolin
