// Voice: the devices the settings list.
#include "voice/voice.h"

#include "api/errors.h"

namespace tarvolin {

QCoro::Task<QList<MediaDevice>> Voice::devices()
{
    QPointer self(this);
    MediaRoom *room = co_await ensureRoom();
    if (!self || m_disposed)
        throw Cancelled();
    co_return co_await room->devices();
}

} // namespace tarvolin
