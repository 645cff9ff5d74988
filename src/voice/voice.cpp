#include "voice/voice.h"

#include "voice/denoise_updates.h"

#include "api/gateway.h"
#include "state/keys/voice_keys_hook.h"
#include "state/preferences/preferences.h"

#include <algorithm>

namespace tarvolin {

namespace {

bool isScreenVideo(const TrackPublication &publication)
{
    return publication.source == TrackSource::ScreenShare && publication.kind == TrackKind::Video;
}

} // namespace

Voice::Voice(Api &api, Gateway &gateway, Preferences &preferences, Sounds &sounds,
             std::shared_ptr<MediaRoomFactory> media, VoiceTiming timing, QObject *parent)
    : VoiceEngine(parent), m_api(api), m_gateway(gateway), m_preferences(preferences),
      m_sounds(sounds), m_media(std::move(media)), m_timing(std::move(timing)),
      m_board(preferences, sounds.clips(), [this] { return now(); })
{
    m_sinceMade.start();
    m_lastActivity = now();
    m_awayTimer.setInterval(m_timing.awayTick);
    m_awayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_awayTimer, &QTimer::timeout, this, &Voice::awayTick);
    m_selfShown = microphoneOn();
    // The stored flags show on the idle buttons.
    connect(&m_preferences, &Preferences::changed, this, &Voice::changeStep);
    connect(&m_board, &Soundboard::ownChanged, this, &Voice::changeStep);
    connect(&m_gateway, &Gateway::event, this, &Voice::onGatewayEvent);
}

Voice::~Voice()
{
    dispose();
}

void Voice::setDenoise(std::shared_ptr<const Denoise> denoise)
{
    m_denoise = std::make_unique<DenoiseUpdates>(m_preferences, std::move(denoise));
}

std::shared_ptr<const Denoise> Voice::denoise() const
{
    return m_denoise ? m_denoise->denoise() : nullptr;
}

qint64 Voice::now() const
{
    return m_timing.clock ? m_timing.clock() : m_sinceMade.elapsed();
}

VoicePhase Voice::phase() const
{
    if (m_leaving)
        return VoicePhase::Leaving;
    if (m_joining)
        return VoicePhase::Joining;
    switch (m_room ? m_room->state() : RoomState::Disconnected) {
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

std::optional<QStringList> Voice::remoteAccountsIn(const QString &channelId) const
{
    if (phase() != VoicePhase::Connected || m_channelId != channelId
        || m_room->name() != QStringLiteral("voice:") + channelId)
        return std::nullopt;
    QStringList identities;
    for (const RoomParticipant &person : m_room->remoteParticipants())
        identities << person.identity;
    return identities;
}

void Voice::active()
{
    noteActivity();
    if (m_awayIn) {
        m_awayIn.reset();
        changeStep();
    }
}

QSet<QString> Voice::speaking() const
{
    QSet<QString> identities;
    if (!m_room)
        return identities;
    if (const std::optional<RoomParticipant> me = m_room->localParticipant(); me && me->speaking)
        identities << me->identity;
    for (const RoomParticipant &person : m_room->remoteParticipants()) {
        if (person.speaking)
            identities << person.identity;
    }
    return identities;
}

bool Voice::microphoneOn() const
{
    if (phase() == VoicePhase::Idle)
        return m_preferences.micOn();
    const std::optional<RoomParticipant> me = m_room ? m_room->localParticipant() : std::nullopt;
    return me && std::any_of(me->publications.cbegin(), me->publications.cend(),
                             [](const TrackPublication &track) {
                                 return track.source == TrackSource::Microphone && track.hasTrack
                                        && !track.muted;
                             });
}

bool Voice::sharingScreen() const
{
    const std::optional<RoomParticipant> me = m_room ? m_room->localParticipant() : std::nullopt;
    return me && std::any_of(me->publications.cbegin(), me->publications.cend(), isScreenVideo);
}

void Voice::setVolume(const QString &accountId, double volume)
{
    m_preferences.setVolume(accountId, volume);
    applyVolumes(accountId);
}

void Voice::run(std::function<QCoro::Task<>()> operation, const QString &what)
{
    if (m_disposed)
        return;
    m_tasks.start([&] { return operation(); }, what);
}

void Voice::changeStep()
{
    if (m_disposed)
        return;
    announce();
    const Shown now = shown();
    if (now != m_shown) {
        m_shown = now;
        Q_EMIT phaseChanged();
    }
    if (m_awayIn != m_awayShown) {
        m_awayShown = m_awayIn;
        Q_EMIT awayChanged();
    }
    const bool mine = microphoneOn();
    const bool sharing = sharingScreen();
    if (mine != m_selfShown || sharing != m_sharingShown) {
        m_selfShown = mine;
        m_sharingShown = sharing;
        Q_EMIT selfChanged();
    }
    const QSet<QString> speakers = speaking();
    if (speakers != m_speakingShown) {
        // Those who started and those who stopped.
        QSet<QString> changed = speakers;
        changed.unite(m_speakingShown).subtract(QSet<QString>(speakers).intersect(m_speakingShown));
        m_speakingShown = speakers;
        Q_EMIT speakingChanged(changed);
    }
}

void Voice::announce()
{
    const VoicePhase now = phase();
    if (now == VoicePhase::Idle) {
        m_announced.reset();
        return;
    }
    if (now != VoicePhase::Connected || m_holdAnnounce)
        return;
    const std::pair pair{!microphoneOn(), m_preferences.deafened()};
    if (m_announced == pair)
        return;
    m_announced = pair;
    m_gateway.voice(pair.first, pair.second);
}

Voice::Shown Voice::shown() const
{
    Shown now{.phase = phase(), .channelId = m_channelId, .issue = m_issue, .away = m_awayIn.has_value(),
              .canSpeak = m_canSpeak, .busy = m_busy, .micSilent = m_micSilent, .mySound = m_board.mySound(), .watched = m_watched,
              .stoppingScreen = m_stoppingScreen, .deafened = m_preferences.deafened(), .people = {}};
    if (m_room) {
        now.people = m_room->remoteParticipants();
        if (std::optional<RoomParticipant> me = m_room->localParticipant())
            now.people.prepend(*me);
        for (RoomParticipant &person : now.people)
            person.speaking = false;
    }
    return now;
}

void Voice::attachRoom()
{
    MediaRoom *room = m_room.get();
    m_roomSubs = {
        connect(room, &MediaRoom::changed, this, &Voice::changeStep),
        connect(room, &MediaRoom::trackSubscribed, this, &Voice::onTrackSubscribed),
        connect(room, &MediaRoom::trackUnsubscribed, this, &Voice::changeStep),
        connect(room, &MediaRoom::trackMuted, this, &Voice::changeStep),
        connect(room, &MediaRoom::trackUnmuted, this, &Voice::changeStep),
        connect(room, &MediaRoom::localTrackPublished, this, &Voice::onTrackPublished),
        connect(room, &MediaRoom::trackPublished, this,
                [this](const QString &, const TrackPublication &track) { onTrackPublished(track); }),
        connect(room, &MediaRoom::localTrackUnpublished, this, &Voice::onTrackUnpublished),
        connect(room, &MediaRoom::trackUnpublished, this,
                [this](const QString &, const TrackPublication &track) { onTrackUnpublished(track); }),
        connect(room, &MediaRoom::participantConnected, this, [this] { roomCue(Sound::UserJoin); }),
        connect(room, &MediaRoom::participantDisconnected, this, [this] { roomCue(Sound::UserLeave); }),
        connect(room, &MediaRoom::disconnected, this, &Voice::onRoomDisconnected),
        connect(room, &MediaRoom::activeSpeakersChanged, this, &Voice::onActiveSpeakers),
        connect(room, &MediaRoom::devicesChanged, this, &Voice::onDevicesChanged),
    };
}

void Voice::onTrackSubscribed(const QString &identity, const TrackPublication &publication)
{
    if (publication.kind == TrackKind::Video) {
        changeStep();
        return;
    }
    if (!audible(identity, publication)) {
        m_tasks.start([&] { return m_room->setSubscribed(publication.sid, false); },
                      QStringLiteral("voice: silence a track"));
    }
    applyVolumes(identity);
}

void Voice::onTrackPublished(const TrackPublication &publication)
{
    if (isScreenVideo(publication))
        roomCue(Sound::StreamStart);
    changeStep();
}

void Voice::onTrackUnpublished(const TrackPublication &publication)
{
    if (isScreenVideo(publication))
        roomCue(Sound::StreamStop);
    changeStep();
}

void Voice::onRoomDisconnected()
{
    // A room that dropped by itself; the phase follows the room, the channel stays until the
    // next join or leave.
    if (!m_leaving && !m_joining && m_channelId)
        m_sounds.play(Sound::Disconnect);
}

void Voice::onActiveSpeakers(const QStringList &identities)
{
    const std::optional<RoomParticipant> me = m_room->localParticipant();
    if (me && identities.contains(me->identity))
        active();
}

bool Voice::audible(const QString &identity, const TrackPublication &publication) const
{
    if (m_preferences.deafened())
        return false;
    // A screen share's sound is heard only while that share is watched.
    return publication.source != TrackSource::ScreenShareAudio
           || m_watched == identity + QStringLiteral(":screen");
}

void Voice::applyVolumes(const QString &identity)
{
    if (!m_room)
        return;
    const QList<RoomParticipant> people = m_room->remoteParticipants();
    const auto person = std::find_if(people.cbegin(), people.cend(),
                                     [&](const RoomParticipant &p) { return p.identity == identity; });
    if (person == people.cend())
        return;
    for (const TrackPublication &track : person->publications) {
        if (track.kind != TrackKind::Audio || !track.hasTrack)
            continue;
        const QString key = track.source == TrackSource::ScreenShareAudio
                                ? streamVolumeKey(identity)
                                : identity;
        m_room->setVolume(track.sid, m_preferences.volumeOf(key));
    }
}

void Voice::roomCue(Sound sound)
{
    if (!m_preferences.deafened() && phase() == VoicePhase::Connected)
        m_sounds.play(sound);
}

void Voice::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // A join waiting for a leave resumes now, finds the engine disposed and ends.
    if (m_leaving)
        Q_EMIT leaveFinished();
    m_awayTimer.stop();
    m_board.quiet();
    disconnect(&m_gateway, nullptr, this, nullptr);
    disconnect(&m_preferences, nullptr, this, nullptr);
    if (m_keys && m_keysSent && !m_keysSent->isEmpty())
        detach(m_keys->watch({}), QStringLiteral("voice: keys"));
    m_tasks.cancelAll();
    for (const QMetaObject::Connection &sub : std::as_const(m_roomSubs))
        disconnect(sub);
    m_roomSubs.clear();
    if (m_room)
        m_room->dispose();
}

} // namespace tarvolin
