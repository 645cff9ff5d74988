// The camera, the screen share, the video feeds, which screen share is heard and the volumes of
// people and their streams.
#include "voice/voice.h"

#include "state/preferences/preferences.h"
#include "voice/voice_logging.h"

#include <algorithm>

namespace tarvolin {

namespace {

bool isScreenTrack(const TrackPublication &track)
{
    return track.source == TrackSource::ScreenShare || track.source == TrackSource::ScreenShareAudio;
}

} // namespace

QString streamVolumeKey(const QString &identity)
{
    // The prefix keeps a stream's volume apart from whatever the preferences hold under the bare
    // identity: identity "42" gives "stream:42". The setter and the getter below both build the
    // key here, so a change of format loses the volumes already saved.
    return QStringLiteral("stream:") + identity;
}

ScreenShareOptions screenShareOptions(StreamQuality quality, const QString &sourceId)
{
    // Any quality other than P1080 falls through to 1280x720 at 2.5 Mbit/s, so a newly added
    // quality gets the smaller settings until it has its own branch.
    const bool full = quality == StreamQuality::P1080;
    return ScreenShareOptions{.sourceId = sourceId,
                              .width = full ? 1920 : 1280,
                              .height = full ? 1080 : 720,
                              .maxBitrate = full ? 5'000'000 : 2'500'000,
                              .maxFramerate = 30};
}

QString VideoFeed::key() const
{
    // The track's sid is left out, so the key stays the same when a person publishes again under a
    // new sid: identity "42" gives "42:screen" or "42:camera".
    return identity + (isScreen ? QStringLiteral(":screen") : QStringLiteral(":camera"));
}

QList<TrackPublication> Voice::localPublications() const
{
    // Gives an empty list both without a room and without a local participant. The list is
    // returned by value, so callers can loop over it across a co_await while the room's own
    // publications change.
    const std::optional<RoomParticipant> me = m_room ? m_room->localParticipant() : std::nullopt;
    return me ? me->publications : QList<TrackPublication>{};
}

bool Voice::cameraOn() const
{
    const QList<TrackPublication> mine = localPublications();
    return std::any_of(mine.cbegin(), mine.cend(), [](const TrackPublication &track) {
        // A muted or trackless camera publication counts as off, so toggleCamera() then asks the
        // room to enable the camera.
        return track.source == TrackSource::Camera && track.hasTrack && !track.muted;
    });
}

QCoro::Task<> Voice::toggleCamera()
{
    if (!canOperate())
        co_return;
    // This object can be destroyed while the coroutine is suspended. The QPointer is null then,
    // and it must be tested before m_disposed, which is itself a member read.
    QPointer self(this);
    beginBusy();
    try {
        co_await m_room->setCameraEnabled(!cameraOn());
    } catch (const std::exception &failure) {
        if (!self || m_disposed)
            co_return;
        const QString text = QString::fromUtf8(failure.what());
        m_issue = cameraIssue(text);
        qCDebug(lcVoice).noquote() << "camera: " + text;
    }
    if (!self || m_disposed)
        co_return;
    endBusy();
}

// The source id is taken by value because the coroutine still uses it after suspending, when a
// caller's reference could be gone.
QCoro::Task<> Voice::shareScreen(StreamQuality quality, QString sourceId)
{
    if (!canOperate())
        co_return;
    QPointer self(this);
    beginBusy();
    try {
        // A new source replaces the one shared now.
        for (const TrackPublication &track : localPublications()) {
            if (isScreenTrack(track)) {
                // Removes both the picture and the sound of the old share, one at a time. If
                // publishing then fails, the old share is already gone.
                co_await m_room->unpublish(track.sid);
                if (!self || m_disposed)
                    co_return;
            }
        }
        co_await m_room->publishScreen(screenShareOptions(quality, sourceId));
        if (!self || m_disposed)
            co_return;
        active();
    } catch (const std::exception &) {
        if (!self || m_disposed)
            co_return;
        // Failures of unpublishing and of publishing both end up here, and the busy state is still
        // ended below.
        m_issue = VoiceIssue::Screen;
    }
    endBusy();
}

QCoro::Task<> Voice::stopScreen()
{
    // The flag turns away a second call while the first still waits for an unpublish. It is
    // cleared on the way out, also after a failure.
    if (!m_room || !m_room->localParticipant() || m_stoppingScreen)
        co_return;
    QPointer self(this);
    m_stoppingScreen = true;
    changeStep();
    for (const TrackPublication &track : localPublications()) {
        if (!isScreenTrack(track))
            continue;
        try {
            co_await m_room->unpublish(track.sid);
        } catch (const std::exception &failure) {
            if (self)
                qCDebug(lcVoice).noquote() << "screen stop:" << failure.what();
            // The first failure ends the loop, so later screen tracks stay published. Control
            // still reaches the reset of the flag, which lets the user try again.
            break;
        }
        if (!self || m_disposed)
            co_return;
    }
    if (!self || m_disposed)
        co_return;
    m_stoppingScreen = false;
    changeStep();
}

QCoro::Task<QList<ScreenSource>> Voice::screenSources()
{
    // Awaits ensureRoom() rather than reading m_room, so the sources can be listed when no room is
    // held yet. sourceThumbnails() does not do this and gives null without a room.
    MediaRoom *room = co_await ensureRoom();
    co_return co_await room->screenSources();
}

std::unique_ptr<SourceThumbnails> Voice::sourceThumbnails(QList<ScreenSource> sources)
{
    return m_room ? m_room->thumbnails(std::move(sources)) : nullptr;
}

QList<VideoFeed> Voice::feeds() const
{
    QList<VideoFeed> feeds;
    if (!m_room)
        return feeds;
    QList<RoomParticipant> people = m_room->remoteParticipants();
    // The local participant goes in front, so one's own feeds come first in the result.
    if (std::optional<RoomParticipant> me = m_room->localParticipant())
        people.prepend(*me);
    for (const RoomParticipant &person : std::as_const(people)) {
        for (const TrackPublication &track : person.publications) {
            if (track.kind == TrackKind::Video && track.hasTrack && !track.muted)
                feeds << VideoFeed{person.identity, track.sid,
                                   track.source == TrackSource::ScreenShare};
        }
    }
    return feeds;
}

std::shared_ptr<VideoFrames> Voice::video(const VideoFeed &feed) const
{
    return m_room ? m_room->video(feed.trackSid) : nullptr;
}

void Voice::watch(const std::optional<QString> &key)
{
    m_watched = key;
    if (m_room) {
        for (const RoomParticipant &person : m_room->remoteParticipants()) {
            for (const TrackPublication &track : person.publications) {
                // Only the sound of other people's screen shares is subscribed or unsubscribed
                // here; their remaining tracks are left as they are.
                if (track.source != TrackSource::ScreenShareAudio)
                    continue;
                const bool on = audible(person.identity, track);
                m_tasks.start([&] { return m_room->setSubscribed(track.sid, on); },
                              QStringLiteral("voice: a stream's sound"));
            }
        }
    }
    changeStep();
}

bool Voice::streamHasSound(const QString &identity) const
{
    if (!m_room)
        return false;
    // Looks at remote participants only, and asks whether the sound track is published, not
    // whether it is muted or subscribed.
    const QList<RoomParticipant> people = m_room->remoteParticipants();
    return std::any_of(people.cbegin(), people.cend(), [&](const RoomParticipant &person) {
        return person.identity == identity
               && std::any_of(person.publications.cbegin(), person.publications.cend(),
                              [](const TrackPublication &track) {
                                  return track.source == TrackSource::ScreenShareAudio;
                              });
    });
}

void Voice::setStreamVolume(const QString &identity, double volume)
{
    // The preference is saved first, with or without a room. After disposal only the signal is
    // held back.
    m_preferences.setVolume(streamVolumeKey(identity), volume);
    applyVolumes(identity);
    if (!m_disposed)
        Q_EMIT phaseChanged();
}

double Voice::streamVolumeOf(const QString &identity) const
{
    return m_preferences.volumeOf(streamVolumeKey(identity));
}

} // namespace tarvolin
