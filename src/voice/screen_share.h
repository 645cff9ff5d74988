// What a call shows and plays of its people: the camera and the screen share, the video feeds the
// screens show, which screen share is watched and heard, and the volumes of people and of their
// streams.
#pragma once

#include "voice/media_room.h"
#include "voice/video_frames.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvolin {

class CallSession;
class VoiceContext;

// The screen-share presets.
enum class StreamQuality { P720, P1080 };

// The size and encoding of a preset, at most 30 frames a second, of the source `sourceId`.
ScreenShareOptions screenShareOptions(StreamQuality quality, const QString &sourceId);

// The key of a person's screen-share volume among the stored volumes.
QString streamVolumeKey(const QString &identity);

// One video track a screen can show: a participant's screen share or camera.
struct VideoFeed
{
    QString identity;
    QString trackSid;
    bool isScreen = false;

    // What screens say is watched: identity + ":screen" or ":camera".
    QString key() const;
    friend bool operator==(const VideoFeed &, const VideoFeed &) = default;
};

class ScreenShare : public QObject
{
    Q_OBJECT

public:
    ScreenShare(VoiceContext &context, CallSession &call, QObject *parent = nullptr);

    bool cameraOn() const;
    QCoro::Task<> toggleCamera();
    bool sharingScreen() const;
    QCoro::Task<> shareScreen(StreamQuality quality, QString sourceId);
    QCoro::Task<> stopScreen();
    bool stoppingScreen() const { return m_stoppingScreen; }
    QCoro::Task<QList<ScreenSource>> screenSources();
    // The thumbnails of sources listed, as they are made; null while there is no room.
    std::unique_ptr<SourceThumbnails> sourceThumbnails(QList<ScreenSource> sources);
    QList<VideoFeed> feeds() const;
    // The frames of a feed while the answer is held; null once the feed is gone.
    std::shared_ptr<VideoFrames> video(const VideoFeed &feed) const;

    const std::optional<QString> &watched() const { return m_watched; }
    // Watches the feed with that key (none: nothing); only a watched share's sound is heard.
    void watch(const std::optional<QString> &key);
    // Whether a track of `identity` is to be received: nothing while deafened, and a screen
    // share's sound only while that share is watched.
    bool audible(const QString &identity, const TrackPublication &publication) const;
    bool streamHasSound(const QString &identity) const;
    void setVolume(const QString &accountId, double volume);
    void setStreamVolume(const QString &identity, double volume);
    double streamVolumeOf(const QString &identity) const;
    // The call was reset: nothing is watched.
    void forget() { m_watched.reset(); }

    // The room's events.
    void onTrackSubscribed(const QString &identity, const TrackPublication &publication);
    void onTrackPublished(const TrackPublication &publication);
    void onTrackUnpublished(const TrackPublication &publication);

private:
    // Sets the stored volumes on the received audio of `identity`.
    void applyVolumes(const QString &identity);

    VoiceContext &m_context;
    CallSession &m_call;
    bool m_stoppingScreen = false;
    std::optional<QString> m_watched;
};

} // namespace tarvolin
