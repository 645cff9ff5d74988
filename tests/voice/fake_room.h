// A media room for tests: connects, leaves and switches tracks as asked, with failures and held
// operations scripted, and plays the other people's side (they come and go, publish, speak) on
// command. Every call the engine makes is written to `calls`.
#pragma once

#include "voice/media_room.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

// Opens once; what waits on it holds it alive, so that it opens even after its room went.
class FakeGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class FakeRoom : public MediaRoom
{
    Q_OBJECT

public:
    explicit FakeRoom(QString localIdentity = QStringLiteral("1"));
    ~FakeRoom() override;

    RoomState state() const override { return m_state; }
    QString name() const override { return m_name; }
    // The room is named after the token, as a real token names its room.
    QCoro::Task<> connectTo(QString url, QString token) override;
    QCoro::Task<> leave() override;
    void dispose() override;
    std::optional<RoomParticipant> localParticipant() const override;
    QList<RoomParticipant> remoteParticipants() const override { return m_remote; }
    QCoro::Task<> setSubscribed(QString trackSid, bool subscribed) override;
    void setVolume(QString trackSid, double volume) override;
    // Written to `calls` as "show <sid>" at the first holder and "hide <sid>" after the last.
    std::shared_ptr<VideoFrames> video(QString trackSid) override;
    QCoro::Task<> setMicrophoneEnabled(bool on, CaptureOptions options) override;
    QCoro::Task<> restartMicrophone(CaptureOptions options) override;
    QCoro::Task<> setCameraEnabled(bool on) override;
    QCoro::Task<> publishScreen(ScreenShareOptions options) override;
    QCoro::Task<> unpublish(QString trackSid) override;
    QCoro::Task<SenderStats> senderStats(QString trackSid) override;
    // Written to `calls` as "local audio <device>" ("system" for none); fails as the microphone
    // does, and waits with `holdLocalAudio`.
    QCoro::Task<std::unique_ptr<LocalAudio>> openLocalAudio(CaptureOptions options) override;
    QCoro::Task<QList<MediaDevice>> devices() override;
    QCoro::Task<> setAudioOutput(QString deviceId) override;
    QCoro::Task<> setAudioInput(QString deviceId) override;
    QCoro::Task<QList<ScreenSource>> screenSources() override;
    // Kept in `givenThumbnails`, whose thumbnails the test tells.
    std::unique_ptr<SourceThumbnails> thumbnails(QList<ScreenSource> sources) override;

    // The script.
    std::optional<QString> connectFailure;   // connectTo fails with this text
    bool connectRefused = false;             // ... as the server's refusal of the ticket
    // Turning the microphone on fails with this text; with `failingDevice` set, only on it.
    std::optional<QString> microphoneFailure;
    std::optional<QString> failingDevice;
    std::optional<QString> outputFailure;
    std::optional<QString> inputFailure;
    std::optional<QString> restartFailure;
    std::optional<QString> cameraFailure;
    std::optional<QString> screenFailure;
    QList<ScreenShareOptions> shares;   // the options of every screen share published
    // What the microphone's sender statistics tell; a read fails with `statsFailure`.
    std::optional<double> heard;
    std::optional<QString> statsFailure;
    int statsReads = 0;
    QList<CaptureOptions> captures;   // the options of every microphone call
    QList<MediaDevice> deviceList;
    QList<ScreenSource> sourceList;
    std::optional<QString> sourcesFailure;   // listing the screens and windows fails with this text
    bool holdConnect = false;   // connectTo waits for release()
    bool holdLeave = false;     // leave waits for release()
    bool holdMicrophone = false;
    bool holdUnpublish = false;
    bool holdLocalAudio = false;
    // The last local audio given, while it lives; the test tells its levels.
    QPointer<LocalAudio> localAudio;
    // The last thumbnails asked for, while they live.
    QPointer<SourceThumbnails> givenThumbnails;
    // Ends every held operation.
    void release();
    bool isDisposed() const { return m_disposed; }
    bool isHolding() const { return m_holding > 0; }
    QStringList calls;

    // The other people's side.
    void addRemote(const QString &identity);
    void removeRemote(const QString &identity);
    // Publishes a remote track, subscribed when `publication.hasTrack`.
    void publishRemote(const QString &identity, const TrackPublication &publication);
    void setSpeaking(const QStringList &identities);
    // A video track's next frame, to whoever shows it.
    // A frame of a track; the last one also goes to a view that holds the track later.
    void sendFrame(const QString &trackSid, const QImage &frame);
    void muteMicrophone(bool muted);
    void setState(RoomState state);
    // The connection is lost for good.
    void drop();

private:
    QCoro::Task<> passGate(bool held);
    void ensureUsable() const;
    void endCall();

    QString m_localIdentity;
    RoomState m_state = RoomState::Disconnected;
    QString m_name;
    bool m_disposed = false;
    int m_holding = 0;
    bool m_localSpeaking = false;
    QList<TrackPublication> m_local;
    QList<RoomParticipant> m_remote;
    std::shared_ptr<FakeGate> m_gate = std::make_shared<FakeGate>();
    VideoViews m_views;
    QHash<QString, QImage> m_lastFrames;
};

// Hands the engine the one room the test has scripted.
class FakeRoomFactory : public MediaRoomFactory
{
public:
    QCoro::Task<std::unique_ptr<MediaRoom>> makeRoom() override;

    // The room the next makeRoom() gives, and after it the one it gave, while it lives.
    FakeRoom *room() const { return m_next ? m_next.get() : m_given.data(); }
    bool fails = false;   // the media library cannot be loaded
    int made = 0;
    // The rooms asked for after the first are made fresh, each scripted by `script` when set,
    // and listed here while they live.
    std::function<void(FakeRoom &)> script;
    QList<QPointer<FakeRoom>> later;

private:
    std::unique_ptr<FakeRoom> m_next = std::make_unique<FakeRoom>();
    QPointer<FakeRoom> m_given;
};

} // namespace tarvolin
