/*
 * Makes the media room on first demand and keeps it for later callers. Issue and busy flag can
 * change silently; changed() goes out only through notify(), which disposal mutes.
 */
#include "voice/voice_context.h"

#include "api/errors.h"

#include <QPointer>

#include <QCoroTimer>

namespace tarvolin {

VoiceContext::VoiceContext(Preferences &preferences, Sounds &sounds,
                           std::shared_ptr<MediaRoomFactory> media, VoiceTiming timing,
                           QObject *parent)
    : QObject(parent), m_preferences(preferences), m_sounds(sounds), m_media(std::move(media)),
      m_timing(std::move(timing))
{
    m_sinceMade.start();
}

QCoro::Task<MediaRoom *> VoiceContext::ensureRoom()
{
    if (!m_room) {
        if (!m_media)
            throw MediaError("no media client");
        QPointer self(this);
        std::unique_ptr<MediaRoom> room = co_await m_media->makeRoom();
        // This object may be gone after the wait, so self is tested before any member; a room
        // arriving too late is disposed here.
        if (!self || m_disposed) {
            if (room)
                room->dispose();
            throw Cancelled();
        }
        if (!room)
            throw MediaError("no media room");
        // Two callers can both find no room and wait: the first to resume stores its own, the
        // second drops its room and returns the stored one.
        if (!m_room) {
            m_room = std::move(room);
            Q_EMIT roomMade();
        }
    }
    co_return m_room.get();
}

std::optional<RoomParticipant> VoiceContext::me() const
{
    return m_room ? m_room->localParticipant() : std::nullopt;
}

QList<TrackPublication> VoiceContext::localPublications() const
{
    const std::optional<RoomParticipant> mine = me();
    return mine ? mine->publications : QList<TrackPublication>{};
}

void VoiceContext::markBusy()
{
    m_busy = true;
    m_issue.reset();
}

void VoiceContext::beginBusy()
{
    markBusy();
    notify();
}

void VoiceContext::endBusy()
{
    // The issue stays, so one set during the operation reaches the screens.
    m_busy = false;
    notify();
}

void VoiceContext::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

qint64 VoiceContext::now() const
{
    // Without a given clock, counting starts in the constructor.
    return m_timing.clock ? m_timing.clock() : m_sinceMade.elapsed();
}

QCoro::Task<> VoiceContext::wait(std::chrono::milliseconds delay) const
{
    if (m_timing.wait)
        return m_timing.wait(delay);
    return QCoro::sleepFor(delay);
}

} // namespace tarvolin
