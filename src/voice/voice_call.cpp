// Joining and leaving a call, the microphone step of a join and the away timer.
#include "voice/voice.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/failure_kind.h"
#include "api/models/voice_ticket.h"
#include "api/routes.h"
#include "state/preferences/preferences.h"
#include "voice/denoise_updates.h"
#include "voice/voice_logging.h"

#include <QJsonObject>

#include <QCoroSignal>

#include <algorithm>

namespace tarvolin {

void Voice::startJoin(const QString &channelId)
{
    // A join on its way is not cancelled: the second one returns at once, as join() says.
    m_tasks.start([&] { return join(channelId); }, QStringLiteral("voice: join"));
}

QCoro::Task<> Voice::join(QString channelId)
{
    if (m_disposed || m_joining)
        co_return;
    if (channelId == m_channelId && phase() == VoicePhase::Connected)
        co_return;
    QPointer self(this);
    // Marked before any wait, so that a second join meanwhile returns at once.
    m_joining = true;
    m_holdAnnounce = true;
    // A leave still waiting for its disconnect would reset this call when it ends.
    if (m_leaving) {
        co_await qCoro(this, &Voice::leaveFinished);
        if (!self || m_disposed)
            co_return;
    }
    if (m_room && m_room->state() != RoomState::Disconnected) {
        co_await leave(Sound::Leave, true);
        if (!self || m_disposed)
            co_return;
    }
    m_issue.reset();
    m_channelId = channelId;
    changeStep();
    const bool startsTalking = m_preferences.micOn() && !m_preferences.deafened()
                               && !m_preferences.pushToTalk();
    const quint64 leaves = m_leaves;
    co_await connectCall(channelId, startsTalking, leaves);
    if (!self || m_disposed)
        co_return;
    m_joining = false;
    if (m_leaves != leaves) {
        // The user left while the join ran: the leave has reset the call, and a room that
        // connected after its disconnect goes too.
        m_holdAnnounce = false;
        if (m_room && m_room->state() != RoomState::Disconnected && !m_leaving)
            co_await leave(Sound::Leave, true);
        if (self)
            changeStep();
        co_return;
    }
    changeStep();
    if (phase() == VoicePhase::Connected) {
        m_sounds.play(Sound::Join);
        active();
        if (!m_awayTimer.isActive())
            m_awayTimer.start();
        if (startsTalking && m_canSpeak) {
            // The microphone step clears the issue as it begins: one it did not cause is kept.
            const std::optional<VoiceIssue> before = m_issue;
            co_await switchMicrophone(true);
            if (!self || m_disposed)
                co_return;
            if (!m_issue)
                m_issue = before;
        }
    }
    m_holdAnnounce = false;
    changeStep();
}

QCoro::Task<> Voice::connectCall(QString channelId, bool startsTalking, quint64 leaves)
{
    QPointer self(this);
    try {
        MediaRoom *room = co_await ensureRoom();
        if (!self || m_disposed)
            co_return;
        const QJsonObject body{{"self_mute", !startsTalking},
                               {"self_deaf", m_preferences.deafened()}};
        const JsonValue answer = co_await m_api.post(routes::voiceJoin(channelId), body);
        if (!self || m_disposed || m_leaves != leaves)
            co_return;
        const VoiceTicket ticket = VoiceTicket::fromJson(answer);
        m_canSpeak = ticket.canSpeak;
        // What the request told the server is not told again.
        m_announced = std::pair{!startsTalking, m_preferences.deafened()};
        co_await room->connectTo(ticket.url, ticket.token);
        if (!self || m_disposed)
            co_return;
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        // A join ended by the user's leave failed no one.
        if (self && !m_disposed && m_leaves == leaves)
            failJoin(std::current_exception());
        co_return;
    }
    co_await pickStoredSpeaker();
}

void Voice::failJoin(std::exception_ptr failure)
{
    qCDebug(lcVoice).noquote() << "join:" << failureKind(failure);
    m_issue = VoiceIssue::Connection;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &refused) {
        m_issue = refused.error() == QStringLiteral("voice_full") ? VoiceIssue::Full
                                                                  : VoiceIssue::Denied;
    } catch (const MediaRefused &) {
        m_issue = VoiceIssue::Denied;
    } catch (...) {
    }
    m_channelId.reset();
    // No call began, so a listen-only ticket of this join does not outlive it.
    m_canSpeak = true;
}

QCoro::Task<> Voice::pickStoredSpeaker()
{
    const std::optional<QString> speaker = m_preferences.speaker();
    if (!speaker)
        co_return;
    QPointer self(this);
    // The call is up: a speaker that cannot be chosen is a device problem, not a failed join.
    try {
        const QList<MediaDevice> devices = co_await m_room->devices();
        if (!self || m_disposed)
            co_return;
        const auto found = std::find_if(devices.cbegin(), devices.cend(), [&](const MediaDevice &d) {
            return d.kind == QStringLiteral("audiooutput") && d.deviceId == *speaker;
        });
        if (found != devices.cend())
            co_await m_room->setAudioOutput(found->deviceId);
    } catch (const std::exception &failure) {
        if (!self || m_disposed)
            co_return;
        qCDebug(lcVoice).noquote() << "speaker:" << failure.what();
        m_issue = VoiceIssue::Device;
    }
}

QCoro::Task<MediaRoom *> Voice::ensureRoom()
{
    if (!m_room) {
        if (!m_media)
            throw MediaError("no media client");
        QPointer self(this);
        std::unique_ptr<MediaRoom> room = co_await m_media->makeRoom();
        if (!self || m_disposed) {
            if (room)
                room->dispose();
            throw Cancelled();
        }
        if (!room)
            throw MediaError("no media room");
        if (!m_room) {
            m_room = std::move(room);
            attachRoom();
        }
    }
    co_return m_room.get();
}

void Voice::leave()
{
    m_tasks.start([&] { return leave(Sound::Leave); }, QStringLiteral("voice: leave"));
}

QCoro::Task<> Voice::leave(Sound sound, bool switching)
{
    if (m_disposed || m_leaving)
        co_return;
    const VoicePhase was = phase();
    if (!switching && (was == VoicePhase::Connected || was == VoicePhase::Reconnecting))
        m_sounds.play(sound);
    m_leaving = true;
    ++m_leaves;
    if (sound == Sound::Leave && m_channelId && onLeaveTeam)
        onLeaveTeam(*m_channelId);
    changeStep();
    QPointer self(this);
    if (m_room) {
        try {
            co_await m_room->leave();
        } catch (const std::exception &failure) {
            qCDebug(lcVoice).noquote() << "leave:" << failure.what();
        }
        if (!self || m_disposed)
            co_return;
    }
    resetCall();
    changeStep();
    Q_EMIT leaveFinished();
}

void Voice::resetCall()
{
    m_leaving = false;
    m_channelId.reset();
    m_awayIn.reset();
    m_awayTimer.stop();
    m_talking = false;
    m_watched.reset();
    endHealthCheck();
    m_board.quiet();
    // A listen-only call leaves the idle microphone button usable again.
    m_canSpeak = true;
}

void Voice::awayTick()
{
    if (m_disposed || phase() != VoicePhase::Connected)
        return;
    if (!m_room->remoteParticipants().isEmpty()) {
        active();
        return;
    }
    if (const std::optional<RoomParticipant> me = m_room->localParticipant(); me && me->speaking)
        noteActivity();
    using std::chrono::milliseconds;
    const milliseconds left = kAwayLimit - milliseconds(now() - m_lastActivity);
    if (left > milliseconds(0)) {
        std::optional<std::chrono::seconds> countdown;
        if (left <= kAwayCountdown)
            countdown = std::chrono::floor<std::chrono::seconds>(left) + std::chrono::seconds(1);
        if (countdown != m_awayIn) {
            m_awayIn = countdown;
            changeStep();
        }
        return;
    }
    auto awayLeave = [](QPointer<Voice> self) -> QCoro::Task<> {
        co_await self->leave(Sound::Disconnect);
        if (!self || self->m_disposed)
            co_return;
        self->m_issue = VoiceIssue::Afk;
        self->changeStep();
    };
    m_tasks.start([&] { return awayLeave(this); }, QStringLiteral("voice: away leave"));
}

} // namespace tarvolin
