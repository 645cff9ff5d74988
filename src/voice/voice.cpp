/*
 * Ties the parts of the voice engine together: the call, the microphone, the screen share and the
 * soundboard share one context, and most public methods pass straight to one of them. Changes
 * reported by the context, the preferences, the soundboard and the room meet in one step that
 * compares the present state with what was last shown and emits just the signals for what differs.
 * The room's events are wired when the context reports a new room. Disposal marks the context
 * first and then takes the parts and connections down in order.
 */
#include "voice/voice.h"

#include "api/gateway.h"
#include "state/keys/voice_keys_hook.h"
#include "state/preferences/preferences.h"

namespace tarvolin {

Voice::Voice(Api &api, Gateway &gateway, Preferences &preferences, Sounds &sounds,
             std::shared_ptr<MediaRoomFactory> media, VoiceTiming timing, QObject *parent)
    : VoiceEngine(parent), m_api(api), m_gateway(gateway),
      m_context(preferences, sounds, std::move(media), std::move(timing)),
      m_call(m_context, api, gateway), m_screen(m_context, m_call),
      m_microphone(m_context, m_call, m_screen),
      m_board(preferences, sounds.clips(), [this] { return now(); })
{
    // The microphone is constructed with a reference to the call, so the call reaches back to it
    // through this hook.
    m_call.startTalking = [this] { return m_microphone.switchOn(true); };
    connect(&m_context, &VoiceContext::changed, this, &Voice::changeStep);
    connect(&m_context, &VoiceContext::roomMade, this, &Voice::attachRoom);
    connect(&m_call, &CallSession::leaveFinished, this, &Voice::leaveFinished);
    connect(&m_call, &CallSession::callReset, this, &Voice::onCallReset);
    // The hook is looked up when the signal comes, so it may be set or replaced after
    // construction.
    connect(&m_call, &CallSession::leaving, this, [this](const QString &channelId) {
        if (onLeaveTeam)
            onLeaveTeam(channelId);
    });
    connect(&m_microphone, &Microphone::modeSwitched, this, &Voice::modeSwitched);
    // The state at construction counts as already shown, so the first step does not announce it as
    // a change.
    m_selfShown = microphoneOn();
    // The stored flags show on the idle buttons.
    connect(&preferences, &Preferences::changed, this, &Voice::changeStep);
    connect(&m_board, &Soundboard::ownChanged, this, &Voice::changeStep);
    connect(&m_gateway, &Gateway::event, this, &Voice::onGatewayEvent);
}

Voice::~Voice()
{
    // A dispose() made earlier turns this one into nothing.
    dispose();
}

QCoro::Task<> Voice::join(QString channelId)
{
    return m_call.join(std::move(channelId));
}

void Voice::startJoin(const QString &channelId)
{
    // A join on its way is not cancelled: the second one returns at once, as join() says.
    m_context.tasks().start([&] { return join(channelId); }, QStringLiteral("voice: join"));
}

void Voice::leave()
{
    // Starts the leave as a task of the context and returns at once; a caller that needs its end
    // awaits the other overload.
    m_context.tasks().start([&] { return leave(Sound::Leave); }, QStringLiteral("voice: leave"));
}

QCoro::Task<> Voice::leave(Sound sound, bool switching)
{
    return m_call.leave(sound, switching);
}

std::optional<QStringList> Voice::remoteAccountsIn(const QString &channelId) const
{
    return m_call.remoteAccountsIn(channelId);
}

void Voice::active()
{
    m_call.active();
}

VoicePhase Voice::phase() const
{
    return m_call.phase();
}

QSet<QString> Voice::speaking() const
{
    QSet<QString> identities;
    // Without a room the answer is empty, so when a room goes the next step reports those last
    // shown as speaking as having stopped.
    const MediaRoom *room = m_context.room();
    if (!room)
        return identities;
    if (const std::optional<RoomParticipant> me = room->localParticipant(); me && me->speaking)
        identities << me->identity;
    for (const RoomParticipant &person : room->remoteParticipants()) {
        if (person.speaking)
            identities << person.identity;
    }
    return identities;
}

bool Voice::microphoneOn() const
{
    return m_microphone.isOn();
}

bool Voice::sharingScreen() const
{
    return m_screen.sharingScreen();
}

void Voice::setVolume(const QString &accountId, double volume)
{
    m_screen.setVolume(accountId, volume);
}

void Voice::setDenoise(std::shared_ptr<const Denoise> denoise)
{
    m_microphone.setDenoise(std::move(denoise));
}

std::shared_ptr<const Denoise> Voice::denoise() const
{
    return m_microphone.denoise();
}

void Voice::run(std::function<QCoro::Task<>()> operation, const QString &what)
{
    // Nothing is started after disposal, which has already cancelled the context's tasks.
    if (m_context.isDisposed())
        return;
    m_context.tasks().start([&] { return operation(); }, what);
}

QCoro::Task<> Voice::toggleMicrophone()
{
    return m_microphone.toggle();
}

QCoro::Task<> Voice::toggleDeafen()
{
    return m_microphone.toggleDeafen();
}

void Voice::setDeafened(bool deafened)
{
    m_microphone.setDeafened(deafened);
}

QCoro::Task<> Voice::switchTalkMode()
{
    return m_microphone.switchTalkMode();
}

void Voice::pressVoiceKey(VoiceKey key)
{
    m_microphone.pressVoiceKey(key);
}

void Voice::holdTalkKey(bool down)
{
    m_microphone.holdTalkKey(down);
}

QCoro::Task<> Voice::findSystemMic()
{
    return m_microphone.findSystemMic();
}

QCoro::Task<> Voice::checkAccess(std::optional<CaptureFailure> error)
{
    return m_microphone.checkAccess(std::move(error));
}

QCoro::Task<> Voice::switchDevice(AudioDirection direction, MediaDevice device)
{
    return m_microphone.switchDevice(direction, std::move(device));
}

QCoro::Task<> Voice::restartMicrophone()
{
    return m_microphone.restart();
}

QCoro::Task<QList<MediaDevice>> Voice::devices()
{
    return m_microphone.devices();
}

QCoro::Task<QString> Voice::micReport()
{
    return m_microphone.report();
}

CaptureOptions Voice::capture() const
{
    return m_microphone.capture();
}

QCoro::Task<std::unique_ptr<LocalAudio>> Voice::openCheckAudio()
{
    return m_microphone.openCheckAudio();
}

QCoro::Task<std::unique_ptr<Loopback>> Voice::startLoopback()
{
    return m_microphone.startLoopback();
}

bool Voice::cameraOn() const
{
    return m_screen.cameraOn();
}

QCoro::Task<> Voice::toggleCamera()
{
    return m_screen.toggleCamera();
}

QCoro::Task<> Voice::shareScreen(StreamQuality quality, QString sourceId)
{
    return m_screen.shareScreen(quality, std::move(sourceId));
}

QCoro::Task<> Voice::stopScreen()
{
    return m_screen.stopScreen();
}

QCoro::Task<QList<ScreenSource>> Voice::screenSources()
{
    return m_screen.screenSources();
}

std::unique_ptr<SourceThumbnails> Voice::sourceThumbnails(QList<ScreenSource> sources)
{
    return m_screen.sourceThumbnails(std::move(sources));
}

QList<VideoFeed> Voice::feeds() const
{
    return m_screen.feeds();
}

std::shared_ptr<VideoFrames> Voice::video(const VideoFeed &feed) const
{
    return m_screen.video(feed);
}

void Voice::watch(const std::optional<QString> &key)
{
    m_screen.watch(key);
}

bool Voice::streamHasSound(const QString &identity) const
{
    return m_screen.streamHasSound(identity);
}

void Voice::setStreamVolume(const QString &identity, double volume)
{
    m_screen.setStreamVolume(identity, volume);
    // A stored stream volume is not among the things shown() collects, so a step might find no
    // difference; the signal is sent directly.
    if (!m_context.isDisposed())
        Q_EMIT phaseChanged();
}

double Voice::streamVolumeOf(const QString &identity) const
{
    return m_screen.streamVolumeOf(identity);
}

// The one place where the change signals are decided. It may be called as often as wanted: a call
// that finds nothing new emits nothing. Each group stores its new value before emitting, so a slot
// that leads back here does not set off the same signal again.
void Voice::changeStep()
{
    if (m_context.isDisposed())
        return;
    m_call.announce(microphoneOn());
    const Shown now = shown();
    if (now != m_shown) {
        m_shown = now;
        Q_EMIT phaseChanged();
    }
    // The away state has a signal of its own, besides its yes or no in shown(), since its content
    // can change while it stays set.
    if (awayIn() != m_awayShown) {
        m_awayShown = awayIn();
        Q_EMIT awayChanged();
    }
    const bool mine = microphoneOn();
    const bool sharing = sharingScreen();
    // Compared apart from the rest, so that listeners interested in the user's own microphone and
    // share are not woken by other people's changes.
    if (mine != m_selfShown || sharing != m_sharingShown) {
        m_selfShown = mine;
        m_sharingShown = sharing;
        Q_EMIT selfChanged();
    }
    const QSet<QString> speakers = speaking();
    if (speakers != m_speakingShown) {
        // Those who started and those who stopped.
        QSet<QString> changed = speakers;
        // Everyone from both sets less those in both. With a and b shown before and b and c
        // speaking now, the union a, b, c without b leaves a and c.
        changed.unite(m_speakingShown).subtract(QSet<QString>(speakers).intersect(m_speakingShown));
        m_speakingShown = speakers;
        Q_EMIT speakingChanged(changed);
    }
}

// Takes a snapshot of what the screens show of the call, to be compared as a whole with the last
// one. With no room the list of people stays empty.
Voice::Shown Voice::shown() const
{
    Shown now{.phase = phase(), .channelId = channelId(), .issue = issue(),
              .away = awayIn().has_value(), .canSpeak = canSpeak(), .busy = busy(),
              .micSilent = micSilent(), .mySound = m_board.mySound(), .watched = watched(),
              .stoppingScreen = stoppingScreen(), .deafened = prefs().deafened(), .people = {}};
    if (const MediaRoom *room = m_context.room()) {
        now.people = room->remoteParticipants();
        if (std::optional<RoomParticipant> me = room->localParticipant())
            now.people.prepend(*me);
        // Speaking comes and goes all the time and has its own signal, so it is blanked here;
        // otherwise each word would count as a change of the whole call.
        for (RoomParticipant &person : now.people)
            person.speaking = false;
    }
    return now;
}

void Voice::attachRoom()
{
    MediaRoom *room = m_context.room();
    // The connections are kept so that dispose() can drop them before it disposes of the room.
    m_roomSubs = {
        connect(room, &MediaRoom::changed, this, &Voice::changeStep),
        connect(room, &MediaRoom::trackSubscribed, &m_screen, &ScreenShare::onTrackSubscribed),
        connect(room, &MediaRoom::trackUnsubscribed, this, &Voice::changeStep),
        connect(room, &MediaRoom::trackMuted, this, &Voice::changeStep),
        connect(room, &MediaRoom::trackUnmuted, this, &Voice::changeStep),
        connect(room, &MediaRoom::localTrackPublished, &m_screen, &ScreenShare::onTrackPublished),
        connect(room, &MediaRoom::trackPublished, &m_screen,
                [this](const QString &, const TrackPublication &track) {
                    // The remote signal carries the identity first, which the handler does not
                    // take, so it is dropped here.
                    m_screen.onTrackPublished(track);
                }),
        connect(room, &MediaRoom::localTrackUnpublished, &m_screen,
                &ScreenShare::onTrackUnpublished),
        connect(room, &MediaRoom::trackUnpublished, &m_screen,
                [this](const QString &, const TrackPublication &track) {
                    m_screen.onTrackUnpublished(track);
                }),
        connect(room, &MediaRoom::participantConnected, &m_call,
                [this] { m_call.roomCue(Sound::UserJoin); }),
        connect(room, &MediaRoom::participantDisconnected, &m_call,
                [this] { m_call.roomCue(Sound::UserLeave); }),
        connect(room, &MediaRoom::disconnected, &m_call, &CallSession::onRoomDisconnected),
        connect(room, &MediaRoom::activeSpeakersChanged, &m_call, &CallSession::onActiveSpeakers),
        connect(room, &MediaRoom::devicesChanged, this, &Voice::onDevicesChanged),
    };
}

// What belongs to one call goes with it: the microphone's and the screen share's state, and the
// clips still playing. The soundboard is silenced without its signal, so the loss of the own sound
// shows at the next step.
void Voice::onCallReset()
{
    m_microphone.forget();
    m_screen.forget();
    m_board.quiet();
}

void Voice::onDevicesChanged()
{
    // Listeners are told first; the check of the microphone's device waits on the system and so
    // runs as a task.
    Q_EMIT devicesChanged();
    m_context.tasks().start([this] { return m_microphone.checkDevice(); },
                            QStringLiteral("voice: microphone device"));
}

void Voice::dispose()
{
    // Makes a second call harmless, such as the destructor's after an explicit dispose().
    if (m_context.isDisposed())
        return;
    // Marked first, so that a change set off by the steps below ends at the guard in changeStep()
    // and emits nothing.
    m_context.dispose();
    m_call.dispose();
    m_board.quiet();
    // The gateway and the preferences are passed in from outside and may live on, so their signals
    // are cut here.
    disconnect(&m_gateway, nullptr, this, nullptr);
    disconnect(&prefs(), nullptr, this, nullptr);
    // The watch on the keys is emptied if the last list sent had keys in it. This goes through
    // detach() and not the context's tasks, because those are cancelled next.
    if (m_keys && m_keysSent && !m_keysSent->isEmpty())
        detach(m_keys->watch({}), QStringLiteral("voice: keys"));
    m_context.tasks().cancelAll();
    // Dropped before the room is disposed of, so that what it emits while closing, such as people
    // or tracks going, causes no cues or steps.
    for (const QMetaObject::Connection &sub : std::as_const(m_roomSubs))
        disconnect(sub);
    m_roomSubs.clear();
    if (MediaRoom *room = m_context.room())
        room->dispose();
}

} // namespace tarvolin
