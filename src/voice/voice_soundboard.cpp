// The soundboard in the call: the play and stop requests, and the gateway's word of what plays.
#include "voice/voice.h"

#include "api/api.h"
#include "api/errors.h"
#include "api/gateway.h"
#include "api/routes.h"
#include "voice/voice_logging.h"

namespace tarvolin {

QString Voice::localIdentity() const
{
    const std::optional<RoomParticipant> me = m_context.me();
    return me ? me->identity : QString();
}

QCoro::Task<> Voice::playSound(QString soundId)
{
    if (!m_call.channelId() || phase() != VoicePhase::Connected)
        co_return;
    // Asking for the sound that is already one's own playing sound stops it, so the same button
    // starts and stops.
    if (m_board.mySound() && m_board.mySound()->soundId == soundId) {
        co_await stopSound();
        co_return;
    }
    co_await m_api.post(routes::channelSound(*m_call.channelId(), soundId));
}

QCoro::Task<> Voice::stopSound()
{
    if (!m_call.channelId())
        co_return;
    // The path is built first, then the own sound is cleared without waiting for the server. If
    // the request throws, the local state is already cleared.
    const QString path = routes::channelSounds(*m_call.channelId());
    m_board.clearOwn();
    co_await m_api.deleteResource(path);
}

void Voice::onGatewayEvent(const GatewayEvent &event)
{
    const bool play = event.t == QStringLiteral("SOUND_PLAY");
    if (m_context.isDisposed() || (!play && event.t != QStringLiteral("SOUND_STOP")))
        return;
    try {
        // Without a current channel the optional is empty and differs from any text, so the event
        // is dropped.
        if (event.d["channel_id"].text() != m_call.channelId())
            return;
        // A stop is taken in any phase, a play only while connected. A malformed event is logged
        // and goes no further.
        if (!play) {
            m_board.stop(event.d["account_id"].text(), localIdentity());
        } else if (phase() == VoicePhase::Connected) {
            m_board.play(event.d, localIdentity());
        }
    } catch (const FormatError &broken) {
        qCDebug(lcVoice).noquote() << "soundboard:" << broken.what();
    }
}

} // namespace tarvolin
