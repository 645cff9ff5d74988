// The camera, the screen share, the video feeds, which screen share is heard and the volumes of
// people and their streams.
#include "voice/screen_share.h"

#include "state/preferences/preferences.h"
#include "state/sounds/ui_sounds.h"
#include "voice/call_session.h"
#include "voice/voice_context.h"
#include "voice/voice_logging.h"

#include <QPointer>

#include <algorithm>

namespace tarvolin {

namespace {

// Covers the picture and the sound of a share, which are separate publications and have to be
// taken down together.
bool isScreenTrack(const TrackPublication &track)
{
    return track.source == TrackSource::ScreenShare || track.source == TrackSource::ScreenShareAudio;
}

// Leaves out the share's sound, so a share published with sound counts as one share and gives one
// cue.
bool isScreenVideo(const TrackPublication &publication)
{
    return publication.source == TrackSource::ScreenShare && publication.kind == TrackKind::Video;
}

} // namespace

QString streamVolumeKey(const QString &identity)
{
    // The prefix keeps a stream's volume apart from the person's own, which is stored under the
    // bare identity: for "ab" the keys are "stream:ab" and "ab".
    return QStringLiteral("stream:") + identity;
}

ScreenShareOptions screenShareOptions(StreamQuality quality, const QString &sourceId)
{
    // P1080 gives 1920 by 1080 at 5,000,000; the other preset gives 1280 by 720 at half that
    // bitrate.
    const bool full = quality == StreamQuality::P1080;
    return ScreenShareOptions{.sourceId = sourceId,
                              .width = full ? 1920 : 1280,
                              .height = full ? 1080 : 720,
                              .maxBitrate = full ? 5'000'000 : 2'500'000,
                              .maxFramerate = 30};
}

QString VideoFeed::key() const
{
    // For "ab" this is "ab:screen" or "ab:camera". audible() builds the ":screen" form by itself,
    // so the two spellings must stay the same or a watched share would be silent.
    return identity + (isScreen ? QStringLiteral(":screen") : QStringLiteral(":camera"));
}

ScreenShare::ScreenShare(VoiceContext &context, CallSession &call, QObject *parent)
    : QObject(parent), m_context(context), m_call(call)
{
}

bool ScreenShare::cameraOn() const
{
    // A camera publication that is muted or has no track counts as off, so the next toggle turns
    // it on.
    const QList<TrackPublication> mine = m_context.localPublications();
    return std::any_of(mine.cbegin(), mine.cend(), [](const TrackPublication &track) {
        return track.source == TrackSource::Camera && track.hasTrack && !track.muted;
    });
}

bool ScreenShare::sharingScreen() const
{
    // The publication alone is enough here; unlike the camera, a muted share still counts as
    // shared.
    const QList<TrackPublication> mine = m_context.localPublications();
    return std::any_of(mine.cbegin(), mine.cend(), isScreenVideo);
}

QCoro::Task<> ScreenShare::toggleCamera()
{
    if (!m_call.canOperate())
        co_return;
    QPointer self(this);
    m_context.beginBusy();
    try {
        // The new state is the opposite of what is published at this moment, not of a stored flag.
        co_await m_context.room()->setCameraEnabled(!cameraOn());
    } catch (const std::exception &failure) {
        if (!self || m_context.isDisposed())
            co_return;
        const QString text = QString::fromUtf8(failure.what());
        m_context.setIssue(cameraIssue(text));
        qCDebug(lcVoice).noquote() << "camera: " + text;
    }
    // Success and failure both come through here, so the busy mark set above is taken back either
    // way. After a disposal it is left alone.
    if (!self || m_context.isDisposed())
        co_return;
    m_context.endBusy();
}

// Takes down what is shared now, track by track, and then publishes the new source. All of it runs
// under one busy mark, and a failure at either stage is shown as the same issue. If the old share
// is gone and the new one fails, nothing is shared.
QCoro::Task<> ScreenShare::shareScreen(StreamQuality quality, QString sourceId)
{
    if (!m_call.canOperate())
        co_return;
    QPointer self(this);
    m_context.beginBusy();
    try {
        // A new source replaces the one shared now.
        for (const TrackPublication &track : m_context.localPublications()) {
            if (isScreenTrack(track)) {
                co_await m_context.room()->unpublish(track.sid);
                // Each unpublish is a wait, during which this object may go, so the check stands
                // inside the loop and not just after it.
                if (!self || m_context.isDisposed())
                    co_return;
            }
        }
        co_await m_context.room()->publishScreen(screenShareOptions(quality, sourceId));
        if (!self || m_context.isDisposed())
            co_return;
        m_call.active();
    } catch (const std::exception &) {
        if (!self || m_context.isDisposed())
            co_return;
        m_context.setIssue(VoiceIssue::Screen);
    }
    m_context.endBusy();
}

QCoro::Task<> ScreenShare::stopScreen()
{
    // The flag also serves as a lock: a second stop while the first is waiting returns at once.
    if (!m_context.me() || m_stoppingScreen)
        co_return;
    QPointer self(this);
    m_stoppingScreen = true;
    // Tells of the flag before the first wait, so that screens can show the stopping while it
    // lasts.
    m_context.notify();
    for (const TrackPublication &track : m_context.localPublications()) {
        if (!isScreenTrack(track))
            continue;
        try {
            co_await m_context.room()->unpublish(track.sid);
        } catch (const std::exception &failure) {
            if (self)
                qCDebug(lcVoice).noquote() << "screen stop:" << failure.what();
            // Leaves the loop instead of returning, so the flag is still cleared below; otherwise
            // no later stop could run. Tracks not reached yet stay published.
            break;
        }
        if (!self || m_context.isDisposed())
            co_return;
    }
    if (!self || m_context.isDisposed())
        co_return;
    m_stoppingScreen = false;
    m_context.notify();
}

QCoro::Task<QList<ScreenSource>> ScreenShare::screenSources()
{
    // The sources are listed by the room, so one is ensured first, even when there was none
    // before.
    MediaRoom *room = co_await m_context.ensureRoom();
    co_return co_await room->screenSources();
}

std::unique_ptr<SourceThumbnails> ScreenShare::sourceThumbnails(QList<ScreenSource> sources)
{
    MediaRoom *room = m_context.room();
    return room ? room->thumbnails(std::move(sources)) : nullptr;
}

QList<VideoFeed> ScreenShare::feeds() const
{
    QList<VideoFeed> feeds;
    const MediaRoom *room = m_context.room();
    if (!room)
        return feeds;
    QList<RoomParticipant> people = room->remoteParticipants();
    // The local participant goes first, so the user's own feeds lead the list.
    if (std::optional<RoomParticipant> me = room->localParticipant())
        people.prepend(*me);
    for (const RoomParticipant &person : std::as_const(people)) {
        for (const TrackPublication &track : person.publications) {
            // A video track that is muted or not received has no picture to show and gives no
            // feed. A video source other than a screen share is keyed as a camera.
            if (track.kind == TrackKind::Video && track.hasTrack && !track.muted)
                feeds << VideoFeed{person.identity, track.sid,
                                   track.source == TrackSource::ScreenShare};
        }
    }
    return feeds;
}

std::shared_ptr<VideoFrames> ScreenShare::video(const VideoFeed &feed) const
{
    MediaRoom *room = m_context.room();
    return room ? room->video(feed.trackSid) : nullptr;
}

// Goes through the remote people's stream sounds and asks the room for the one that goes with the
// watched feed, turning the others off. With "a:screen" the sound of a is subscribed and that of b
// is not; with a camera's key or none, no stream is heard.
void ScreenShare::watch(const std::optional<QString> &key)
{
    // Set before the loop, as audible() compares against it.
    m_watched = key;
    if (MediaRoom *room = m_context.room()) {
        for (const RoomParticipant &person : room->remoteParticipants()) {
            for (const TrackPublication &track : person.publications) {
                if (track.source != TrackSource::ScreenShareAudio)
                    continue;
                const bool on = audible(person.identity, track);
                m_context.tasks().start([&] { return room->setSubscribed(track.sid, on); },
                                        QStringLiteral("voice: a stream's sound"));
            }
        }
    }
    m_context.notify();
}

bool ScreenShare::audible(const QString &identity, const TrackPublication &publication) const
{
    // Being deafened outweighs the rest, so even a watched share is not received.
    if (m_context.preferences().deafened())
        return false;
    // A screen share's sound is heard only while that share is watched.
    return publication.source != TrackSource::ScreenShareAudio
           || m_watched == identity + QStringLiteral(":screen");
}

bool ScreenShare::streamHasSound(const QString &identity) const
{
    const MediaRoom *room = m_context.room();
    if (!room)
        return false;
    const QList<RoomParticipant> people = room->remoteParticipants();
    // Looks at what is published, not at what is received: a share nobody here watches, whose
    // sound is therefore not subscribed, still answers true.
    return std::any_of(people.cbegin(), people.cend(), [&](const RoomParticipant &person) {
        return person.identity == identity
               && std::any_of(person.publications.cbegin(), person.publications.cend(),
                              [](const TrackPublication &track) {
                                  return track.source == TrackSource::ScreenShareAudio;
                              });
    });
}

void ScreenShare::setVolume(const QString &accountId, double volume)
{
    // Stored first, because applyVolumes() reads the value back from the preferences. That also
    // keeps the volume for a person who is not in the room now.
    m_context.preferences().setVolume(accountId, volume);
    applyVolumes(accountId);
}

void ScreenShare::setStreamVolume(const QString &identity, double volume)
{
    m_context.preferences().setVolume(streamVolumeKey(identity), volume);
    // The store takes the prefixed key, but the room knows the person by the bare identity.
    applyVolumes(identity);
}

double ScreenShare::streamVolumeOf(const QString &identity) const
{
    return m_context.preferences().volumeOf(streamVolumeKey(identity));
}

void ScreenShare::applyVolumes(const QString &identity)
{
    MediaRoom *room = m_context.room();
    if (!room)
        return;
    const QList<RoomParticipant> people = room->remoteParticipants();
    const auto person = std::find_if(people.cbegin(), people.cend(),
                                     [&](const RoomParticipant &p) { return p.identity == identity; });
    if (person == people.cend())
        return;
    for (const TrackPublication &track : person->publications) {
        // A track not received yet is passed over; it gets its volume from onTrackSubscribed()
        // when it arrives.
        if (track.kind != TrackKind::Audio || !track.hasTrack)
            continue;
        // One person can have two audio tracks here, the voice and the stream's sound, each with
        // its own stored volume.
        const QString key = track.source == TrackSource::ScreenShareAudio
                                ? streamVolumeKey(identity)
                                : identity;
        room->setVolume(track.sid, m_context.preferences().volumeOf(key));
    }
}

void ScreenShare::onTrackSubscribed(const QString &identity, const TrackPublication &publication)
{
    // Pictures have no volume and are not held back by audible(); a new one just changes the
    // feeds.
    if (publication.kind == TrackKind::Video) {
        m_context.notify();
        return;
    }
    // A track may arrive although it should not be heard, for example the sound of a share that is
    // not watched. It is given back to the room here.
    if (!audible(identity, publication)) {
        MediaRoom *room = m_context.room();
        m_context.tasks().start([&] { return room->setSubscribed(publication.sid, false); },
                                QStringLiteral("voice: silence a track"));
    }
    applyVolumes(identity);
}

void ScreenShare::onTrackPublished(const TrackPublication &publication)
{
    // Voice brings the local and the remote publications here, so the user's own share is cued
    // like another's.
    if (isScreenVideo(publication))
        m_call.roomCue(Sound::StreamStart);
    m_context.notify();
}

void ScreenShare::onTrackUnpublished(const TrackPublication &publication)
{
    if (isScreenVideo(publication))
        m_call.roomCue(Sound::StreamStop);
    m_context.notify();
}

} // namespace tarvolin
