// A media room on the media client's library: connecting with a ticket, the participants and
// their publications as the library's events tell them, the microphone captured through Qt
// Multimedia into the library, and remote audio mixed into one Qt Multimedia output.
#pragma once

#include "voice/ffi/ffi_client.h"
#include "voice/ffi/video_capture.h"
#include "voice/media_room.h"

#include <QAudioDevice>
#include <QElapsedTimer>

#include <memory>
#include <span>
#include <vector>

namespace tarvolin {

class AudioRing;
class CallAudio;
class CaptureChain;
class VideoSender;

class FfiRoom : public MediaRoom
{
    Q_OBJECT

public:
    // What the room promises of a connect: an answer within 15 s; of a leave, a publish and an
    // unpublish: an answer within 10 s.
    static constexpr std::chrono::milliseconds kConnectTimeout{15000};
    static constexpr std::chrono::milliseconds kCallTimeout{10000};

    explicit FfiRoom(std::shared_ptr<FfiClient> client,
                     std::chrono::milliseconds connectTimeout = kConnectTimeout,
                     std::chrono::milliseconds callTimeout = kCallTimeout);
    ~FfiRoom() override;

    RoomState state() const override { return m_state; }
    QString name() const override { return m_name; }
    QCoro::Task<> connectTo(QString url, QString token) override;
    QCoro::Task<> leave() override;
    void dispose() override;

    std::optional<RoomParticipant> localParticipant() const override;
    QList<RoomParticipant> remoteParticipants() const override;

    QCoro::Task<> setSubscribed(QString trackSid, bool subscribed) override;
    void setVolume(QString trackSid, double volume) override;
    std::shared_ptr<VideoFrames> video(QString trackSid) override;

    QCoro::Task<> setMicrophoneEnabled(bool on, CaptureOptions options) override;
    QCoro::Task<> restartMicrophone(CaptureOptions options) override;
    QCoro::Task<> setCameraEnabled(bool on) override;
    QCoro::Task<> publishScreen(ScreenShareOptions options) override;
    QCoro::Task<> unpublish(QString trackSid) override;
    QCoro::Task<SenderStats> senderStats(QString trackSid) override;
    QCoro::Task<std::unique_ptr<LocalAudio>> openLocalAudio(CaptureOptions options) override;

    QCoro::Task<QList<MediaDevice>> devices() override;
    QCoro::Task<> setAudioOutput(QString deviceId) override;
    QCoro::Task<> setAudioInput(QString deviceId) override;
    QCoro::Task<QList<ScreenSource>> screenSources() override;
    std::unique_ptr<SourceThumbnails> thumbnails(QList<ScreenSource> sources) override;

private:
    struct Publication
    {
        TrackPublication info;
        FfiHandle handle;
        FfiHandle track;
        FfiHandle stream;   // remote audio being played, or remote video being shown
        std::shared_ptr<AudioRing> ring;   // of remote audio being played
        double volume = 1.0;
    };
    struct Participant
    {
        QString identity;
        FfiHandle handle;
        bool speaking = false;
        std::vector<std::unique_ptr<Publication>> publications;
    };
    // The local microphone: its processing chain and source (captured into on the media thread
    // while it is on), the track on it, and its publication once published.
    struct Microphone
    {
        std::shared_ptr<CaptureChain> chain;
        FfiHandle track;
        bool capturing = false;
        QString sid;
    };

    // A local camera or screen share: its track in the library on the source that its sender
    // feeds on the media thread, its publication once published, and where its pictures come
    // from.
    struct SenderRelease
    {
        void operator()(VideoSender *sender) const;
    };
    struct LocalVideo
    {
        std::unique_ptr<VideoSender, SenderRelease> sender;
        FfiHandle track;
        QString sid;
        std::unique_ptr<VideoCapture> capture;
    };

    void checkUsable() const;
    void setState(RoomState state);
    void adoptConnection(const proto::ConnectCallback::Result &result);
    // The publication of a local track that the library confirmed. Fails with MediaError when it
    // refuses or does not answer in time, or when the room was left, lost or disposed meanwhile
    // (a publication that comes then is let go).
    QCoro::Task<proto::OwnedTrackPublication> publishTrack(std::uint64_t track,
                                                           proto::TrackPublishOptions options);
    // Keeps a publication of ours that the library confirmed, and tells of it.
    void addLocal(const proto::OwnedTrackPublication &owned);
    // Hands a room event to the handler of its kind.
    void onEvent(const proto::RoomEvent &event);
    void onParticipantConnected(const proto::ParticipantConnected &connected);
    void onParticipantDisconnected(const proto::ParticipantDisconnected &disconnected);
    void onTrackPublished(const proto::TrackPublished &published);
    void onTrackUnpublished(const proto::TrackUnpublished &unpublished);
    void onTrackSubscribed(const proto::TrackSubscribed &subscribed);
    void onTrackUnsubscribed(const proto::TrackUnsubscribed &unsubscribed);
    // A track muted or unmuted.
    void onTrackMuted(const QString &trackSid, bool muted);
    void onActiveSpeakers(const proto::ActiveSpeakersChanged &changedSpeakers);
    void onConnectionState(proto::ConnectionState state);
    void onDisconnected();
    void onSubscribed(Participant &participant, const proto::OwnedTrack &track);
    void playStream(Publication &publication);
    void stopStream(Publication &publication);
    // The room's audio on the media thread, made at the first need.
    CallAudio &audio();
    // Drops everything of the connection and ends its attempt; nothing is emitted.
    void tearDown();
    // Starts the microphone's capture; the caller checks the room is still there after it.
    QCoro::Task<> startCapture();
    void muteMicrophone(bool muted);
    void dropMicrophone();
    QAudioDevice inputDevice() const;
    // Starts `video`'s capture, publishes it with `options` and keeps it in `slot`.
    QCoro::Task<> publishVideo(std::unique_ptr<LocalVideo> video,
                               proto::TrackPublishOptions options,
                               std::unique_ptr<LocalVideo> *slot);
    std::unique_ptr<LocalVideo> makeVideo(std::unique_ptr<VideoCapture> capture, QSize size,
                                          bool isScreencast);
    // Shows a frame that `sender` sent where its share is held; `sender` may be gone.
    void showOwn(const VideoSender *sender, const QImage &frame);
    void onShown(const QString &trackSid, bool shown);
    void startVideo(Publication &publication);
    void enableRemote(const Publication &publication, bool enabled);
    QAudioDevice outputDevice() const;

    Participant *participant(const QString &identity);
    Publication *publication(const QString &trackSid, QString *identity = nullptr);
    static RoomParticipant snapshot(const Participant &participant);

    std::shared_ptr<FfiClient> m_client;
    const std::chrono::milliseconds m_connectTimeout;
    const std::chrono::milliseconds m_callTimeout;
    RoomState m_state = RoomState::Disconnected;
    bool m_disposed = false;
    // Counts connects and the ends of connections (leave, loss, disposal): a call whose answer
    // finds it changed belongs to a connection that is gone.
    int m_attempt = 0;
    QString m_name;
    FfiHandle m_room;
    Participant m_local;
    std::vector<std::unique_ptr<Participant>> m_remotes;
    std::unique_ptr<Microphone> m_microphone;
    std::unique_ptr<LocalVideo> m_screen;
    std::unique_ptr<LocalVideo> m_camera;
    VideoViews m_views{[this](const QString &trackSid, bool shown) { onShown(trackSid, shown); }};
    CallAudio *m_audio = nullptr;   // lives on the media thread; let go there
    QString m_inputId;
    QString m_outputId;
};

} // namespace tarvolin
