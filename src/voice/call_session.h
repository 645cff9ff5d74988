// A call of the voice engine: joining and leaving, the phase shown everywhere, the mute and
// deafen told to the gateway, the cues of the room's comings and goings and the timer that
// leaves a call the user has walked away from.
#pragma once

#include "state/sounds/ui_sounds.h"
#include "state/store/voice_engine.h"
#include "voice/voice_context.h"

#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tarvolin {

class Api;
class Gateway;

class CallSession : public QObject
{
    Q_OBJECT

public:
    // The away-leave comes after this long alone without activity; its countdown shows for the
    // last minute.
    static constexpr std::chrono::seconds kAwayLimit{300};
    static constexpr std::chrono::seconds kAwayCountdown{60};

    CallSession(VoiceContext &context, Api &api, Gateway &gateway, QObject *parent = nullptr);

    QCoro::Task<> join(QString channelId);
    // `sound` plays when the call was connected or reconnecting; `switching` (a join moving to
    // another channel) plays none.
    QCoro::Task<> leave(Sound sound, bool switching = false);
    VoicePhase phase() const;
    const std::optional<QString> &channelId() const { return m_channelId; }
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const;
    // The last ticket's word; true until a ticket of the running call says otherwise.
    bool canSpeak() const { return m_canSpeak; }
    // A local participant in a connected call who may speak, with no operation running.
    bool canOperate() const;
    // Time left before the away-leave, once a minute or less is left.
    const std::optional<std::chrono::seconds> &awayIn() const { return m_awayIn; }
    // Notes the user's activity now, ending a shown away countdown.
    void active();
    // Tells the gateway a changed mute or deafen of a connected call.
    void announce(bool microphoneOn);
    // Plays a cue of the room's events, unless deafened or out of a connected call.
    void roomCue(Sound sound);
    // Stops the away timer and lets a join that waits for a leave end.
    void dispose();

    // The room's events.
    void onRoomDisconnected();
    void onActiveSpeakers(const QStringList &identities);

    // The join's microphone step, once connected with the microphone wanted; none: no step.
    std::function<QCoro::Task<>()> startTalking;

Q_SIGNALS:
    // A running leave has reset the call.
    void leaveFinished();
    // The user leaves the call of `channelId` with the leave cue.
    void leaving(const QString &channelId);
    // A leave resets the call: what the other parts hold of it goes.
    void callReset();

private:
    QCoro::Task<> connectCall(QString channelId, bool startsTalking, quint64 leaves);
    void failJoin(std::exception_ptr failure);
    QCoro::Task<> pickStoredSpeaker();
    void resetCall();
    void awayTick();
    void noteActivity() { m_lastActivity = m_context.now(); }

    VoiceContext &m_context;
    Api &m_api;
    Gateway &m_gateway;
    bool m_joining = false;
    bool m_leaving = false;
    // Held from the join's start to the end of its microphone step, so that the gateway hears
    // nothing the join request has not told already.
    bool m_holdAnnounce = false;
    bool m_canSpeak = true;
    // Counts leaves, so that a join learns that the user left while it waited.
    quint64 m_leaves = 0;
    std::optional<QString> m_channelId;
    std::optional<std::chrono::seconds> m_awayIn;
    std::optional<std::pair<bool, bool>> m_announced;   // (self_mute, self_deaf)
    qint64 m_lastActivity = 0;
    QTimer m_awayTimer;
};

} // namespace tarvolin
