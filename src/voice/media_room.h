// What the voice engine uses of one media room: connecting with a ticket, the people in it and
// their tracks, the local microphone, camera and screen share, devices, volumes and the room's
// events. The media library's room implements it; tests script a fake one.
//
// Rules every implementation keeps:
// - Everything is called and every signal is emitted on the thread that made the room (the UI
//   thread); the library's own threads never reach the engine.
// - The snapshot getters already show what a signal tells when the signal is emitted, and
//   `changed()` follows every change of what the getters show.
// - A task fails with MediaError. A pending task still ends (with MediaError) after dispose(),
//   also when the room is destroyed right after it, resumed from the event loop, never from
//   inside dispose().
// - After dispose() nothing is emitted, every handle of the library is dropped and every
//   operation fails at once. The destructor disposes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "voice/video_frames.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvolin {

// A failure of the media client. The text keeps the library's own words (the engine reads
// "NotAllowed", "NotFound", "Could not start" ... in it) and never a token.
class MediaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The media server refused the ticket: the user may not join this room, which no retry mends.
class MediaRefused : public MediaError
{
public:
    using MediaError::MediaError;
};

enum class RoomState { Disconnected, Connecting, Connected, Reconnecting };

enum class TrackKind { Audio, Video };

enum class TrackSource { Unknown, Microphone, Camera, ScreenShare, ScreenShareAudio };

// One track a participant publishes, as the room knows it now.
struct TrackPublication
{
    QString sid;   // unique in the room; names the track in every call below
    TrackKind kind = TrackKind::Audio;
    TrackSource source = TrackSource::Unknown;
    bool muted = false;
    // Remote: the track is subscribed and its media arrives. Local: the track exists.
    bool hasTrack = false;
    // Remote: the user wants the track (setSubscribed); always true for local tracks.
    bool enabled = true;

    friend bool operator==(const TrackPublication &, const TrackPublication &) = default;
};

struct RoomParticipant
{
    QString identity;   // the account id
    bool speaking = false;
    QList<TrackPublication> publications;

    friend bool operator==(const RoomParticipant &, const RoomParticipant &) = default;
};

// An input or output device: a microphone, a speaker or a camera.
struct MediaDevice
{
    QString deviceId;
    QString label;
    QString kind;   // "audioinput", "audiooutput" or "videoinput"

    friend bool operator==(const MediaDevice &, const MediaDevice &) = default;
};

// How the microphone is captured and processed before it is sent.
struct CaptureOptions
{
    std::optional<QString> deviceId;   // none: the system's default input
    bool noiseSuppression = false;
    bool echoCancellation = true;
    bool autoGainControl = true;
    bool highPassFilter = true;
    bool typingNoiseDetection = true;

    friend bool operator==(const CaptureOptions &, const CaptureOptions &) = default;
};

// A screen or window that can be shared, with a 320 x 180 thumbnail.
struct ScreenSource
{
    QString id;
    QString name;
    QByteArray thumbnailPng;   // empty when the platform gives none
    bool window = false;       // a window rather than a whole screen
};

// The screen share to publish: the source, its size and encoding. No screen audio is captured.
struct ScreenShareOptions
{
    QString sourceId;
    int width = 1280;
    int height = 720;
    int maxBitrate = 0;   // bits per second; 0 leaves it to the media client
    int maxFramerate = 30;
    QString videoCodec = QStringLiteral("vp8");
    // Simulcast in the media client's default layers, for the codec and for the backup codec.
    bool simulcast = true;
    QString backupCodec = QStringLiteral("vp8");

    friend bool operator==(const ScreenShareOptions &, const ScreenShareOptions &) = default;
};

// What the sender statistics of a local track tell.
struct SenderStats
{
    // Seconds of samples captured so far (the "media-source" report); none when not reported.
    std::optional<double> totalSamplesDuration;
};

// A microphone track of its own beside the call's (the microphone check's): captured and
// processed with its options as a call would, never published, its level told as it goes.
// Capturing ends with the object.
class LocalAudio : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // The loudest sample of the last stretch, of full scale 1.
    void level(double peak);
};

// The thumbnails of share sources, made off the UI thread one by one and told as each is ready;
// the work stops with the object.
class SourceThumbnails : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // A source's thumbnail as PNG; a source that cannot be read gets none.
    void thumbnail(const QString &sourceId, const QByteArray &png);
    // Every thumbnail that could be made was told.
    void finished();
};

class MediaRoom : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual RoomState state() const = 0;
    // The room's name as the server gave it ("voice:" + channel id); empty while disconnected.
    virtual QString name() const = 0;

    // Connects with a ticket's address and token. Fails with MediaRefused when the server
    // refuses the token, with MediaError when it cannot be reached or does not answer within
    // 15 s; the room is then disconnected with nothing left running. (Named apart from
    // QObject::connect, which it would hide.)
    virtual QCoro::Task<> connectTo(QString url, QString token) = 0;
    // Leaves the room; the state becomes Disconnected and `disconnected()` is emitted.
    virtual QCoro::Task<> leave() = 0;
    virtual void dispose() = 0;

    // None while disconnected.
    virtual std::optional<RoomParticipant> localParticipant() const = 0;
    // In the room's order (the order in which they joined).
    virtual QList<RoomParticipant> remoteParticipants() const = 0;

    // Starts or stops receiving a remote track (the engine's "enable" and "disable").
    virtual QCoro::Task<> setSubscribed(QString trackSid, bool subscribed) = 0;
    // The playback volume of a remote audio track, 0 to 2; takes effect at once.
    virtual void setVolume(QString trackSid, double volume) = 0;
    // The frames of a video track, remote or local, while the answer is held: a remote track's
    // frames are received and decoded only while someone holds them. Null for a track the room
    // does not know.
    virtual std::shared_ptr<VideoFrames> video(QString trackSid) = 0;

    // Local tracks. Turning the microphone on publishes it with the options (or unmutes the one
    // published); off mutes it.
    virtual QCoro::Task<> setMicrophoneEnabled(bool on, CaptureOptions options) = 0;
    // Captures the microphone anew with other options, keeping its publication.
    virtual QCoro::Task<> restartMicrophone(CaptureOptions options) = 0;
    virtual QCoro::Task<> setCameraEnabled(bool on) = 0;
    virtual QCoro::Task<> publishScreen(ScreenShareOptions options) = 0;
    virtual QCoro::Task<> unpublish(QString trackSid) = 0;
    virtual QCoro::Task<SenderStats> senderStats(QString trackSid) = 0;
    // A microphone track apart from the call's, connected or not; both can capture at once.
    // Fails with MediaError as turning the microphone on does.
    virtual QCoro::Task<std::unique_ptr<LocalAudio>> openLocalAudio(CaptureOptions options) = 0;

    // Devices, in the order the system lists them.
    virtual QCoro::Task<QList<MediaDevice>> devices() = 0;
    virtual QCoro::Task<> setAudioOutput(QString deviceId) = 0;
    virtual QCoro::Task<> setAudioInput(QString deviceId) = 0;
    // What can be shared, the screens first; quick to list, so their thumbnails may be left for
    // `thumbnails` to make.
    virtual QCoro::Task<QList<ScreenSource>> screenSources() = 0;
    virtual std::unique_ptr<SourceThumbnails> thumbnails(QList<ScreenSource> sources) = 0;

Q_SIGNALS:
    // The state, the participants, their tracks or speaking flags changed.
    void changed();
    // `identity` is a remote participant's for the remote-track events, the local one's for the
    // mute events of local tracks.
    void trackSubscribed(const QString &identity, const TrackPublication &publication);
    void trackUnsubscribed(const QString &identity, const TrackPublication &publication);
    void trackMuted(const QString &identity, const TrackPublication &publication);
    void trackUnmuted(const QString &identity, const TrackPublication &publication);
    void localTrackPublished(const TrackPublication &publication);
    void localTrackUnpublished(const TrackPublication &publication);
    void trackPublished(const QString &identity, const TrackPublication &publication);
    void trackUnpublished(const QString &identity, const TrackPublication &publication);
    void participantConnected(const QString &identity);
    void participantDisconnected(const QString &identity);
    // The room ended: asked to, or lost for good.
    void disconnected();
    // The participants speaking now, loudest first.
    void activeSpeakersChanged(const QStringList &identities);
    // A device came or went: devices() answers differently now.
    void devicesChanged();
};

// How the engine gets its room. The app fills it in; the media library behind it is loaded at
// the first call, so nothing of it runs before voice is first used.
class MediaRoomFactory
{
public:
    virtual ~MediaRoomFactory() = default;
    // A new room, disconnected. Fails with MediaError when the media library cannot be loaded.
    virtual QCoro::Task<std::unique_ptr<MediaRoom>> makeRoom() = 0;
};

} // namespace tarvolin
