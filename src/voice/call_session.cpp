// Joining and leaving a call, its microphone step, the gateway's word of mute and deafen and the
// away timer.
#include "voice/call_session.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/failure_kind.h"
#include "api/gateway.h"
#include "api/models/voice_ticket.h"
#include "api/routes.h"
#include "state/preferences/preferences.h"
#include "voice/voice_logging.h"

#include <QJsonObject>
#include <QPointer>

#include <QCoroSignal>

#include <algorithm>

namespace tarvolin {

CallSession::CallSession(VoiceContext &context, Api &api, Gateway &gateway, QObject *parent)
    : QObject(parent), m_context(context), m_api(api), m_gateway(gateway)
{
    m_lastActivity = m_context.now();
    // The timer is only set up here: join() starts it once connected, and resetCall() and
    // dispose() stop it.
    m_awayTimer.setInterval(m_context.awayTick());
    // A coarse timer may be off by 5 %, which could show in a countdown by seconds.
    m_awayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_awayTimer, &QTimer::timeout, this, &CallSession::awayTick);
}

VoicePhase CallSession::phase() const
{
    // The session's own flags come before the room's state: during a leave the room may still be
    // connected, and during a join it may not have begun to connect. Leaving is tested first
    // because a join that switches calls runs leave() with m_joining already set.
    if (m_leaving)
        return VoicePhase::Leaving;
    if (m_joining)
        return VoicePhase::Joining;
    const MediaRoom *room = m_context.room();
    switch (room ? room->state() : RoomState::Disconnected) {
    case RoomState::Disconnected:
        return VoicePhase::Idle;
    case RoomState::Connecting:
        return VoicePhase::Joining;
    case RoomState::Reconnecting:
        return VoicePhase::Reconnecting;
    case RoomState::Connected:
        return VoicePhase::Connected;
    }
    return VoicePhase::Idle;
}

std::optional<QStringList> CallSession::remoteAccountsIn(const QString &channelId) const
{
    // None means that this session cannot tell who is in the channel, while an empty list means a
    // call with nobody else in it. The phase is tested first, as Connected also guarantees that
    // room() is not null.
    if (phase() != VoicePhase::Connected || m_channelId != channelId
        || m_context.room()->name() != QStringLiteral("voice:") + channelId)
        return std::nullopt;
    QStringList identities;
    for (const RoomParticipant &person : m_context.room()->remoteParticipants())
        identities << person.identity;
    return identities;
}

bool CallSession::canOperate() const
{
    return m_context.me() && phase() == VoicePhase::Connected && m_canSpeak && !m_context.busy();
}

void CallSession::active()
{
    noteActivity();
    // Notifies only if a countdown was showing; awayTick() comes here on each tick while others
    // are in the room.
    if (m_awayIn) {
        m_awayIn.reset();
        m_context.notify();
    }
}

void CallSession::announce(bool microphoneOn)
{
    const VoicePhase now = phase();
    if (now == VoicePhase::Idle) {
        // Forgotten between calls, so that a new call is not compared with what was announced in
        // the last one.
        m_announced.reset();
        return;
    }
    // While join() holds announcements, a microphone that is still starting would be told as
    // muted, although the join request has just said it will be on.
    if (now != VoicePhase::Connected || m_holdAnnounce)
        return;
    // The pair is muted, then deafened: microphone on and not deafened gives {false, false}. The
    // gateway hears of it only when it differs from the last pair.
    const std::pair pair{!microphoneOn, m_context.preferences().deafened()};
    if (m_announced == pair)
        return;
    m_announced = pair;
    m_gateway.voice(pair.first, pair.second);
}

void CallSession::roomCue(Sound sound)
{
    if (!m_context.preferences().deafened() && phase() == VoicePhase::Connected)
        m_context.sounds().play(sound);
}

// The context must already count as disposed when this is called, or the join resumed here would
// carry on.
void CallSession::dispose()
{
    // A join waiting for a leave resumes now, finds the engine disposed and ends.
    if (m_leaving)
        Q_EMIT leaveFinished();
    m_awayTimer.stop();
}

void CallSession::onRoomDisconnected()
{
    // A room that dropped by itself; the phase follows the room, the channel stays until the
    // next join or leave.
    if (!m_leaving && !m_joining && m_channelId)
        m_context.sounds().play(Sound::Disconnect);
}

void CallSession::onActiveSpeakers(const QStringList &identities)
{
    const std::optional<RoomParticipant> me = m_context.me();
    if (me && identities.contains(me->identity))
        active();
}

QCoro::Task<> CallSession::join(QString channelId)
{
    if (m_context.isDisposed() || m_joining)
        co_return;
    // Only a live call counts as already joined: after a drop the channel is still set but the
    // phase is Idle, so the same channel can be joined again.
    if (channelId == m_channelId && phase() == VoicePhase::Connected)
        co_return;
    QPointer self(this);
    // Marked before any wait, so that a second join meanwhile returns at once.
    m_joining = true;
    m_holdAnnounce = true;
    // A leave still waiting for its disconnect would reset this call when it ends.
    if (m_leaving) {
        co_await qCoro(this, &CallSession::leaveFinished);
        if (!self || m_context.isDisposed())
            co_return;
    }
    if (m_context.room() && m_context.room()->state() != RoomState::Disconnected) {
        // The switching flag keeps the leave sound silent when one call is changed for another.
        co_await leave(Sound::Leave, true);
        if (!self || m_context.isDisposed())
            co_return;
    }
    m_context.setIssue(std::nullopt);
    m_channelId = channelId;
    m_context.notify();
    const Preferences &preferences = m_context.preferences();
    // The microphone starts by itself only if it is switched on, the user is not deafened and push
    // to talk is off.
    const bool startsTalking = preferences.micOn() && !preferences.deafened()
                               && !preferences.pushToTalk();
    // Read after the switch above, because that leave() raises the count too. Taken earlier, it
    // would make each change of call look like the user leaving.
    const quint64 leaves = m_leaves;
    co_await connectCall(channelId, startsTalking, leaves);
    if (!self || m_context.isDisposed())
        co_return;
    // Cleared before phase() is asked again: with the flag set it would answer Joining, and the
    // steps for a connected call would be skipped.
    m_joining = false;
    if (m_leaves != leaves) {
        // The user left while the join ran: the leave has reset the call, and a room that
        // connected after its disconnect goes too.
        m_holdAnnounce = false;
        if (m_context.room() && m_context.room()->state() != RoomState::Disconnected
            && !m_leaving)
            co_await leave(Sound::Leave, true);
        if (self)
            m_context.notify();
        co_return;
    }
    m_context.notify();
    if (phase() == VoicePhase::Connected) {
        m_context.sounds().play(Sound::Join);
        active();
        if (!m_awayTimer.isActive())
            m_awayTimer.start();
        if (startsTalking && m_canSpeak && startTalking) {
            // The microphone step clears the issue as it begins: one it did not cause is kept.
            const std::optional<VoiceIssue> before = m_context.issue();
            QCoro::Task<> talking = startTalking();
            co_await talking;
            if (!self || m_context.isDisposed())
                co_return;
            // A Device issue from pickStoredSpeaker(), for example, comes back here unless the
            // microphone step has set an issue of its own.
            if (!m_context.issue())
                m_context.setIssue(before);
        }
    }
    // Released before notify(), so that an announce() following from it goes through. A failed
    // join comes here as well.
    m_holdAnnounce = false;
    m_context.notify();
}

QCoro::Task<> CallSession::connectCall(QString channelId, bool startsTalking, quint64 leaves)
{
    // Nothing is returned about the outcome: join() reads it from phase() and from the count of
    // leaves.
    QPointer self(this);
    try {
        MediaRoom *room = co_await m_context.ensureRoom();
        if (!self || m_context.isDisposed())
            co_return;
        const QJsonObject body{{"self_mute", !startsTalking},
                               {"self_deaf", m_context.preferences().deafened()}};
        const JsonValue answer = co_await m_api.post(routes::voiceJoin(channelId), body);
        // A leave during the request drops the ticket before anything connects. One that comes
        // during connectTo() is dealt with in join().
        if (!self || m_context.isDisposed() || m_leaves != leaves)
            co_return;
        const VoiceTicket ticket = VoiceTicket::fromJson(answer);
        m_canSpeak = ticket.canSpeak;
        // What the request told the server is not told again.
        m_announced = std::pair{!startsTalking, m_context.preferences().deafened()};
        co_await room->connectTo(ticket.url, ticket.token);
        if (!self || m_context.isDisposed())
            co_return;
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        // A join ended by the user's leave failed no one.
        if (self && !m_context.isDisposed() && m_leaves == leaves)
            failJoin(std::current_exception());
        co_return;
    }
    co_await pickStoredSpeaker();
}

void CallSession::failJoin(std::exception_ptr failure)
{
    qCDebug(lcVoice).noquote() << "join:" << failureKind(failure);
    // The starting value, kept for any failure not recognised below. The exception is thrown again
    // to sort it by type: "voice_full" gives Full, while another ApiError or a MediaRefused gives
    // Denied.
    m_context.setIssue(VoiceIssue::Connection);
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &refused) {
        m_context.setIssue(refused.error() == QStringLiteral("voice_full") ? VoiceIssue::Full
                                                                           : VoiceIssue::Denied);
    } catch (const MediaRefused &) {
        m_context.setIssue(VoiceIssue::Denied);
    } catch (...) {
    }
    m_channelId.reset();
    // No call began, so a listen-only ticket of this join does not outlive it.
    m_canSpeak = true;
}

QCoro::Task<> CallSession::pickStoredSpeaker()
{
    const std::optional<QString> speaker = m_context.preferences().speaker();
    if (!speaker)
        co_return;
    QPointer self(this);
    // The call is up: a speaker that cannot be chosen is a device problem, not a failed join.
    try {
        const QList<MediaDevice> devices = co_await m_context.room()->devices();
        if (!self || m_context.isDisposed())
            co_return;
        // If the stored speaker is not among the outputs, the output stays as it is and no issue
        // is set.
        const auto found = std::find_if(devices.cbegin(), devices.cend(), [&](const MediaDevice &d) {
            return d.kind == QStringLiteral("audiooutput") && d.deviceId == *speaker;
        });
        if (found != devices.cend())
            co_await m_context.room()->setAudioOutput(found->deviceId);
    } catch (const std::exception &failure) {
        if (!self || m_context.isDisposed())
            co_return;
        qCDebug(lcVoice).noquote() << "speaker:" << failure.what();
        m_context.setIssue(VoiceIssue::Device);
    }
}

QCoro::Task<> CallSession::leave(Sound sound, bool switching)
{
    if (m_context.isDisposed() || m_leaving)
        co_return;
    // Read before m_leaving is set, since from then on phase() answers Leaving and the sound would
    // not play.
    const VoicePhase was = phase();
    if (!switching && (was == VoicePhase::Connected || was == VoicePhase::Reconnecting))
        m_context.sounds().play(sound);
    m_leaving = true;
    // join() and connectCall() compare this count to notice a leave that ran during their waits.
    // The flag m_leaving would not do, as it may be false again by then.
    ++m_leaves;
    // Sent while the channel is still known, since resetCall() clears it. The away leave passes
    // Sound::Disconnect and so does not send it.
    if (sound == Sound::Leave && m_channelId)
        Q_EMIT leaving(*m_channelId);
    m_context.notify();
    QPointer self(this);
    if (MediaRoom *room = m_context.room()) {
        try {
            co_await room->leave();
        } catch (const std::exception &failure) {
            // A failed disconnect is only logged and the call is reset all the same. Otherwise
            // m_leaving would stay set and later calls of leave() would return at once.
            qCDebug(lcVoice).noquote() << "leave:" << failure.what();
        }
        if (!self || m_context.isDisposed())
            co_return;
    }
    resetCall();
    m_context.notify();
    // Comes last: a waiting join may go on from here and set its own channel, which a reset after
    // this point would wipe out.
    Q_EMIT leaveFinished();
}

void CallSession::resetCall()
{
    m_leaving = false;
    m_channelId.reset();
    m_awayIn.reset();
    m_awayTimer.stop();
    Q_EMIT callReset();
    // A listen-only call leaves the idle microphone button usable again.
    m_canSpeak = true;
}

void CallSession::awayTick()
{
    // Ticks during a reconnect are ignored, and so are those during the away leave itself, whose
    // phase is Leaving.
    if (m_context.isDisposed() || phase() != VoicePhase::Connected)
        return;
    // Anyone else in the room counts as activity, so the limit is measured only while the user is
    // alone.
    if (!m_context.room()->remoteParticipants().isEmpty()) {
        active();
        return;
    }
    // This does not use active(), because the comparison of countdowns below already notifies when
    // the shown value changes.
    if (const std::optional<RoomParticipant> me = m_context.me(); me && me->speaking)
        noteActivity();
    using std::chrono::milliseconds;
    const milliseconds left = kAwayLimit - milliseconds(m_context.now() - m_lastActivity);
    if (left > milliseconds(0)) {
        std::optional<std::chrono::seconds> countdown;
        // Inside the countdown window, 2400 ms left gives floor 2 + 1 = 3 and anything under a
        // second gives 1, so 0 is not shown while the call is still up.
        if (left <= kAwayCountdown)
            countdown = std::chrono::floor<std::chrono::seconds>(left) + std::chrono::seconds(1);
        // Ticks may come more often than once a second; listeners are told only when the number
        // changes.
        if (countdown != m_awayIn) {
            m_awayIn = countdown;
            m_context.notify();
        }
        return;
    }
    // The session is a parameter and not a capture: a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda, which is gone once awayTick() returns.
    auto awayLeave = [](QPointer<CallSession> self) -> QCoro::Task<> {
        co_await self->leave(Sound::Disconnect);
        if (!self || self->m_context.isDisposed())
            co_return;
        self->m_context.setIssue(VoiceIssue::Afk);
        self->m_context.notify();
    };
    m_context.tasks().start([&] { return awayLeave(this); }, QStringLiteral("voice: away leave"));
}

} // namespace tarvolin
