/*
 * Plays a media room in memory: it logs the calls made to it, keeps lists of local and remote
 * tracks, and emits the room's signals when a test changes them. Calls that can be held wait in
 * passGate() until release(), so a test can act while one is under way. Failures are set through
 * optional fields and thrown as MediaError, or as MediaRefused for a refused connection. After
 * dispose() the calls that check for use throw, including those that were waiting. FakeRoomFactory
 * hands out a prepared room first and makes fresh ones later.
 */
#include "voice/fake_room.h"

#include <QCoroSignal>
#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace tarvolin {

FakeRoom::FakeRoom(QString localIdentity)
    : m_localIdentity(std::move(localIdentity)),
      m_views([this](const QString &trackSid, bool shown) {
          calls << (shown ? QStringLiteral("show ") : QStringLiteral("hide ")) + trackSid;
      })
{
}

FakeRoom::~FakeRoom()
{
    // Frees the calls still waiting at the gate; they then find the room gone and throw instead of
    // hanging.
    dispose();
}

void FakeRoom::ensureUsable() const
{
    if (m_disposed)
        throw MediaError("room disposed");
}

QCoro::Task<> FakeRoom::passGate(bool held)
{
    // Checked even when nothing is held, so a disposed room refuses the call either way.
    ensureUsable();
    if (!held)
        co_return;
    // The room may be deleted during the wait. The guard is tested before m_disposed, because
    // reading a member of a deleted room would be invalid.
    QPointer self(this);
    // A copy of the pointer keeps this gate alive after release() has put another in its place.
    const std::shared_ptr<FakeGate> gate = m_gate;
    ++m_holding;
    co_await qCoro(gate.get(), &FakeGate::opened);
    if (!self || m_disposed)
        throw MediaError("room disposed");
    --m_holding;
}

void FakeRoom::release()
{
    // Swapping the gate splits the callers: those waiting now go on, while a call held later waits
    // for the next release(). The queued lambda owns the old gate, so it can still open after the
    // room is gone.
    const std::shared_ptr<FakeGate> gate = std::exchange(m_gate, std::make_shared<FakeGate>());
    // Opened from the event loop, as a library's answers come.
    QMetaObject::invokeMethod(gate.get(), [gate] { Q_EMIT gate->opened(); }, Qt::QueuedConnection);
}

QCoro::Task<> FakeRoom::connectTo(QString url, QString token)
{
    // Logged before the check, so an attempt on a disposed room leaves its entry and then throws.
    calls << QStringLiteral("connect ") + url + QLatin1Char(' ') + token;
    ensureUsable();
    setState(RoomState::Connecting);
    co_await passGate(holdConnect);
    // Read after the gate, so a test can decide on the failure while the connection is held.
    // connectRefused picks the kind of error and has no effect without a failure text.
    if (connectFailure) {
        setState(RoomState::Disconnected);
        if (connectRefused)
            throw MediaRefused(connectFailure->toStdString());
        throw MediaError(connectFailure->toStdString());
    }
    // The token serves as the room's name. Name and state are both set before the signal, so a
    // listener sees them together.
    m_name = token;
    m_state = RoomState::Connected;
    Q_EMIT changed();
}

QCoro::Task<> FakeRoom::leave()
{
    calls << QStringLiteral("leave");
    co_await passGate(holdLeave);
    endCall();
}

void FakeRoom::endCall()
{
    // Everything is emptied before the first signal, so a slot that looks at the room finds no
    // tracks or people left over.
    m_name.clear();
    m_local.clear();
    m_remote.clear();
    m_state = RoomState::Disconnected;
    Q_EMIT disconnected();
    Q_EMIT changed();
}

void FakeRoom::drop()
{
    // Ends the call without a "leave" entry and without the gate, as when the connection is lost
    // from outside.
    endCall();
}

void FakeRoom::dispose()
{
    // Disposing twice logs one entry, so an explicit dispose() followed by the destructor is fine.
    if (m_disposed)
        return;
    // Set before release(), so that the calls it wakes see it and throw.
    m_disposed = true;
    calls << QStringLiteral("dispose");
    release();
}

std::optional<RoomParticipant> FakeRoom::localParticipant() const
{
    // Present while connecting too, not just once connected.
    if (m_state == RoomState::Disconnected)
        return std::nullopt;
    return RoomParticipant{.identity = m_localIdentity, .speaking = m_localSpeaking,
                           .publications = m_local};
}

QCoro::Task<> FakeRoom::setSubscribed(QString trackSid, bool subscribed)
{
    calls << QStringLiteral("subscribe %1 %2").arg(trackSid, subscribed ? "on" : "off");
    ensureUsable();
    for (RoomParticipant &person : m_remote) {
        for (TrackPublication &track : person.publications) {
            if (track.sid == trackSid)
                track.enabled = subscribed;
        }
    }
    // Sent even when no remote track has this sid; nothing else changes then.
    Q_EMIT changed();
    co_return;
}

void FakeRoom::setVolume(QString trackSid, double volume)
{
    calls << QStringLiteral("volume %1 %2").arg(trackSid).arg(volume);
}

std::shared_ptr<VideoFrames> FakeRoom::video(QString trackSid)
{
    QList<TrackPublication> all = m_local;
    for (const RoomParticipant &person : std::as_const(m_remote))
        all << person.publications;
    // The sid must belong to a video track, local or remote; an audio track's sid gives null.
    const bool known = std::any_of(all.cbegin(), all.cend(), [&](const TrackPublication &track) {
        return track.sid == trackSid && track.kind == TrackKind::Video;
    });
    if (!known)
        return nullptr;
    std::shared_ptr<VideoFrames> frames = m_views.hold(trackSid);
    // A viewer that comes after the last frame gets it at once. Frames that already hold a picture
    // are left alone, so an existing viewer is not sent the same one again.
    if (frames->frame().isNull() && m_lastFrames.contains(trackSid))
        frames->deliver(m_lastFrames.value(trackSid));
    return frames;
}

void FakeRoom::sendFrame(const QString &trackSid, const QImage &frame)
{
    // Kept even when nobody is watching, for a later video() call.
    m_lastFrames.insert(trackSid, frame);
    if (VideoFrames *shown = m_views.held(trackSid))
        shown->deliver(frame);
}

QCoro::Task<> FakeRoom::setMicrophoneEnabled(bool on, CaptureOptions options)
{
    calls << QStringLiteral("microphone %1%2").arg(on ? "on" : "off",
                                                    options.noiseSuppression ? " noise" : "");
    captures << options;
    co_await passGate(holdMicrophone);
    // Turning off does not fail. Without failingDevice any device fails; with it, just that one,
    // so a test can let a fallback device work.
    if (on && microphoneFailure && (!failingDevice || options.deviceId == failingDevice))
        throw MediaError(microphoneFailure->toStdString());
    const auto mic = std::find_if(m_local.begin(), m_local.end(), [](const TrackPublication &t) {
        return t.source == TrackSource::Microphone;
    });
    // The first "on" publishes the track, and "off" without one does nothing. From then on the
    // track stays and is muted or unmuted, so localTrackPublished comes once.
    if (mic == m_local.end()) {
        if (!on)
            co_return;
        m_local << TrackPublication{.sid = QStringLiteral("mic"), .kind = TrackKind::Audio,
                                    .source = TrackSource::Microphone, .hasTrack = true};
        Q_EMIT localTrackPublished(m_local.last());
        Q_EMIT changed();
        co_return;
    }
    muteMicrophone(!on);
}

void FakeRoom::muteMicrophone(bool muted)
{
    for (TrackPublication &track : m_local) {
        // A track already in the wanted state is skipped, so a repeated call emits no signal.
        if (track.source != TrackSource::Microphone || track.muted == muted)
            continue;
        track.muted = muted;
        if (muted)
            Q_EMIT trackMuted(m_localIdentity, track);
        else
            Q_EMIT trackUnmuted(m_localIdentity, track);
        Q_EMIT changed();
    }
}

QCoro::Task<> FakeRoom::restartMicrophone(CaptureOptions)
{
    calls << QStringLiteral("restart microphone");
    ensureUsable();
    if (restartFailure)
        throw MediaError(restartFailure->toStdString());
    co_return;
}

QCoro::Task<> FakeRoom::setCameraEnabled(bool on)
{
    calls << QStringLiteral("camera %1").arg(on ? "on" : "off");
    ensureUsable();
    if (on && cameraFailure)
        throw MediaError(cameraFailure->toStdString());
    if (!on) {
        // Goes through unpublish(), so turning the camera off also logs "unpublish camera" and
        // waits if holdUnpublish is set.
        co_await unpublish(QStringLiteral("camera"));
        co_return;
    }
    m_local << TrackPublication{.sid = QStringLiteral("camera"), .kind = TrackKind::Video,
                                .source = TrackSource::Camera, .hasTrack = true};
    Q_EMIT localTrackPublished(m_local.last());
    Q_EMIT changed();
}

QCoro::Task<> FakeRoom::publishScreen(ScreenShareOptions options)
{
    calls << QStringLiteral("screen ") + options.sourceId;
    ensureUsable();
    // Noted before the failure is thrown, so a test can read the options of a failed share too.
    shares << options;
    if (screenFailure)
        throw MediaError(screenFailure->toStdString());
    // The source id is part of the sid, so shares of different sources can be unpublished
    // separately.
    m_local << TrackPublication{.sid = QStringLiteral("screen ") + options.sourceId, .kind = TrackKind::Video,
                                .source = TrackSource::ScreenShare, .hasTrack = true};
    Q_EMIT localTrackPublished(m_local.last());
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> FakeRoom::unpublish(QString trackSid)
{
    calls << QStringLiteral("unpublish ") + trackSid;
    co_await passGate(holdUnpublish);
    // Looked up after the wait, since the call may have ended meanwhile and emptied the list.
    const auto track = std::find_if(m_local.begin(), m_local.end(),
                                    [&](const TrackPublication &t) { return t.sid == trackSid; });
    if (track == m_local.end())
        co_return;
    // A copy, because erase() destroys the element that the signal still has to describe.
    const TrackPublication gone = *track;
    m_local.erase(track);
    Q_EMIT localTrackUnpublished(gone);
    Q_EMIT changed();
}

QCoro::Task<std::unique_ptr<LocalAudio>> FakeRoom::openLocalAudio(CaptureOptions options)
{
    // Checked before logging, unlike connectTo(), so a disposed room leaves no entry here.
    ensureUsable();
    calls << QStringLiteral("local audio ") + options.deviceId.value_or(QStringLiteral("system"));
    captures << options;
    co_await passGate(holdLocalAudio);
    if (microphoneFailure && (!failingDevice || options.deviceId == failingDevice))
        throw MediaError(microphoneFailure->toStdString());
    auto audio = std::make_unique<LocalAudio>();
    // The caller owns the audio; this plain pointer lets a test reach it for as long as the caller
    // keeps it.
    localAudio = audio.get();
    co_return audio;
}

QCoro::Task<SenderStats> FakeRoom::senderStats(QString)
{
    ensureUsable();
    // Counted before the failure, so failed reads are included.
    ++statsReads;
    if (statsFailure)
        throw MediaError(statsFailure->toStdString());
    co_return SenderStats{.totalSamplesDuration = heard};
}

QCoro::Task<QList<MediaDevice>> FakeRoom::devices()
{
    calls << QStringLiteral("devices");
    ensureUsable();
    // A copy: QCoro moves a returned member out.
    co_return QList<MediaDevice>(deviceList);
}

QCoro::Task<> FakeRoom::setAudioOutput(QString deviceId)
{
    calls << QStringLiteral("output ") + deviceId;
    ensureUsable();
    if (outputFailure)
        throw MediaError(outputFailure->toStdString());
    co_return;
}

QCoro::Task<> FakeRoom::setAudioInput(QString deviceId)
{
    calls << QStringLiteral("input ") + deviceId;
    ensureUsable();
    if (inputFailure)
        throw MediaError(inputFailure->toStdString());
    co_return;
}

QCoro::Task<QList<ScreenSource>> FakeRoom::screenSources()
{
    ensureUsable();
    if (sourcesFailure)
        throw MediaError(sourcesFailure->toStdString());
    // A copy for the same reason as in devices(): the list must still be there for the next call.
    co_return QList<ScreenSource>(sourceList);
}

std::unique_ptr<SourceThumbnails> FakeRoom::thumbnails(QList<ScreenSource> sources)
{
    Q_UNUSED(sources)
    auto made = std::make_unique<SourceThumbnails>();
    // As with localAudio, ownership goes to the caller and the test keeps a plain pointer.
    givenThumbnails = made.get();
    return made;
}

void FakeRoom::addRemote(const QString &identity)
{
    m_remote << RoomParticipant{.identity = identity, .speaking = false, .publications = {}};
    Q_EMIT participantConnected(identity);
    Q_EMIT changed();
}

void FakeRoom::removeRemote(const QString &identity)
{
    m_remote.removeIf([&](const RoomParticipant &person) { return person.identity == identity; });
    Q_EMIT participantDisconnected(identity);
    Q_EMIT changed();
}

void FakeRoom::publishRemote(const QString &identity, const TrackPublication &publication)
{
    for (RoomParticipant &person : m_remote) {
        if (person.identity != identity)
            continue;
        person.publications << publication;
        Q_EMIT trackPublished(identity, publication);
        // A publication without a track is announced but not subscribed. An identity that is not
        // in the room changes nothing and emits nothing.
        if (publication.hasTrack)
            Q_EMIT trackSubscribed(identity, publication);
        Q_EMIT changed();
    }
}

void FakeRoom::setSpeaking(const QStringList &identities)
{
    // The list replaces the earlier one: whoever is not named, the local person included, stops
    // speaking.
    m_localSpeaking = identities.contains(m_localIdentity);
    for (RoomParticipant &person : m_remote)
        person.speaking = identities.contains(person.identity);
    Q_EMIT activeSpeakersChanged(identities);
    Q_EMIT changed();
}

void FakeRoom::setState(RoomState state)
{
    m_state = state;
    Q_EMIT changed();
}

QCoro::Task<std::unique_ptr<MediaRoom>> FakeRoomFactory::makeRoom()
{
    // Counts attempts, so one that fails below is included.
    ++made;
    if (fails)
        throw MediaError("media library missing");
    // The prepared room goes out first and is remembered in m_given. A later call finds m_next
    // empty and gets a fresh room, which `script` may set up before the caller sees it.
    if (!m_next && m_given) {
        auto fresh = std::make_unique<FakeRoom>();
        if (script)
            script(*fresh);
        later << fresh.get();
        co_return fresh;
    }
    // Taken before the move, which leaves m_next null.
    m_given = m_next.get();
    std::unique_ptr<MediaRoom> room = std::move(m_next);
    co_return room;
}

} // namespace tarvolin
