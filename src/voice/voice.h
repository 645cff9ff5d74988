// The voice engine: one media room reused for every call, joining and leaving, the phase shown
// everywhere, the cues of the room's events, mute and deafen told to the gateway and the timer
// that leaves a call the user has walked away from.
#pragma once

#include "state/keys/voice_keys.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/voice_engine.h"
#include "voice/media_room.h"
#include "voice/mic_host.h"
#include "voice/soundboard.h"
#include "voice/voice_issue.h"

#include "api/task_scope.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

class Api;
class Loopback;
class LoopbackRelay;
class Denoise;
class DenoiseUpdates;
class Gateway;
struct GatewayEvent;
class Preferences;
class VoiceKeysHook;

struct VoiceTiming
{
    // Milliseconds of a monotonic clock; none: the time since the engine was made.
    std::function<qint64()> clock;
    std::chrono::milliseconds awayTick{1000};
    // Waits that long; none: a timer. The microphone health check waits through it.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> wait;
};

enum class AudioDirection { Input, Output };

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

// A capture failure as the engine keeps it: the kind of error and its text.
struct CaptureFailure
{
    QString type;
    QString text;
};

class Voice : public VoiceEngine
{
    Q_OBJECT

public:
    // The away-leave comes after this long alone without activity; its countdown shows for the
    // last minute.
    static constexpr std::chrono::seconds kAwayLimit{300};
    static constexpr std::chrono::seconds kAwayCountdown{60};

    // Cues play through `sounds`, which outlives the engine. The room comes from `media` when
    // voice is first used.
    Voice(Api &api, Gateway &gateway, Preferences &preferences, Sounds &sounds,
          std::shared_ptr<MediaRoomFactory> media, VoiceTiming timing = {},
          QObject *parent = nullptr);
    ~Voice() override;

    QCoro::Task<> join(QString channelId) override;
    void startJoin(const QString &channelId) override;
    void leave() override;
    // `sound` plays when the call was connected or reconnecting; `switching` (a join moving to
    // another channel) plays none.
    QCoro::Task<> leave(Sound sound, bool switching = false);
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override;
    void active() override;
    VoicePhase phase() const override;
    std::optional<QString> channelId() const override { return m_channelId; }
    void dispose() override;
    QSet<QString> speaking() const override;
    bool microphoneOn() const override;
    bool sharingScreen() const override;
    void setVolume(const QString &accountId, double volume) override;

    // The last ticket's word; true until a ticket of the running call says otherwise.
    bool canSpeak() const { return m_canSpeak; }
    const std::optional<VoiceIssue> &issue() const { return m_issue; }
    // A microphone or device operation is running.
    bool busy() const { return m_busy; }
    // Time left before the away-leave, once a minute or less is left.
    const std::optional<std::chrono::seconds> &awayIn() const { return m_awayIn; }
    Preferences &prefs() const { return m_preferences; }
    bool isDisposed() const { return m_disposed; }
    // Keeps the host's capture denoiser configured from now on; without it nothing is sent.
    void setDenoise(std::shared_ptr<const Denoise> denoise);
    // The host's capture denoiser; none when it was never given.
    std::shared_ptr<const Denoise> denoise() const;
    Sounds &sounds() const { return m_sounds; }

    // Hands the bindings to watch outside the window to `keys` now and after each change of
    // them; at disposal the host is told to watch nothing.
    void watchKeys(VoiceKeysHook &keys);

    // Runs an operation the screens ask for as the engine's own task: it outlives the control
    // that asked and is cancelled when the engine is disposed.
    void run(std::function<QCoro::Task<>()> operation, const QString &what);

    // Told the channel when the user leaves it with the leave cue; not awaited.
    std::function<void(const QString &channelId)> onLeaveTeam;
    // The host's microphone calls; none: no host answers them. Outlives the engine.
    MicHost *micHost = nullptr;
    // Where the microphone check's loop-back meets; none: the check plays nothing back.
    // Outlives the engine.
    LoopbackRelay *loopbackRelay = nullptr;

    // The microphone, deafen and the talk modes.
    QCoro::Task<> toggleMicrophone();
    QCoro::Task<> toggleDeafen();
    // Stores the deafened flag, keeping the microphone-wanted one; does not notify.
    void setDeafened(bool deafened);
    QCoro::Task<> switchTalkMode();
    void pressVoiceKey(VoiceKey key);
    // The talk key went down or up, in the app or reported by the host; heard only with
    // push-to-talk on in a call.
    void holdTalkKey(bool down);
    QCoro::Task<> findSystemMic();
    QCoro::Task<> checkAccess(std::optional<CaptureFailure> error = std::nullopt);
    QCoro::Task<> switchDevice(AudioDirection direction, MediaDevice device);
    QCoro::Task<> restartMicrophone();
    // The media client's devices, in the system's order; makes the room when there is none yet.
    QCoro::Task<QList<MediaDevice>> devices();
    // The diagnostic text; throws when the host gives none.
    QCoro::Task<QString> micReport();
    CaptureOptions capture() const;
    // The microphone check's own track, with the options of a call; a stored microphone that
    // fails is forgotten for the system one. Fails with the capture's failure, or Cancelled
    // once the engine is gone.
    QCoro::Task<std::unique_ptr<LocalAudio>> openCheckAudio();
    // The check's loop-back, sending with the options of a call.
    QCoro::Task<std::unique_ptr<Loopback>> startLoopback();

    // The camera, the screen share and the feeds the screens show.
    bool cameraOn() const;
    QCoro::Task<> toggleCamera();
    QCoro::Task<> shareScreen(StreamQuality quality, QString sourceId);
    QCoro::Task<> stopScreen();
    bool stoppingScreen() const { return m_stoppingScreen; }
    QCoro::Task<QList<ScreenSource>> screenSources();
    // The thumbnails of sources listed, as they are made; null while there is no room.
    std::unique_ptr<SourceThumbnails> sourceThumbnails(QList<ScreenSource> sources);
    QList<VideoFeed> feeds() const;
    // The frames of a feed while the answer is held; a remote feed nobody holds is not received.
    // Null once the feed is gone.
    std::shared_ptr<VideoFrames> video(const VideoFeed &feed) const;
    const std::optional<QString> &watched() const { return m_watched; }
    // Watches the feed with that key (none: nothing); only a watched share's sound is heard.
    void watch(const std::optional<QString> &key);
    bool streamHasSound(const QString &identity) const;
    void setStreamVolume(const QString &identity, double volume);
    double streamVolumeOf(const QString &identity) const;

    // The soundboard: asks the server to play a sound into the call, or to stop the own one.
    // The request's failure reaches the caller.
    QCoro::Task<> playSound(QString soundId);
    QCoro::Task<> stopSound();
    const std::optional<OwnSound> &mySound() const { return m_board.mySound(); }
    // Milliseconds of the engine's clock, the one `mySound().at` is read on.
    qint64 now() const;

    // The microphone's health and diagnostics.
    bool micSilent() const { return m_micSilent; }
    const std::optional<double> &heardSamples() const { return m_heardSamples; }
    const std::optional<QString> &captureError() const { return m_captureError; }
    const std::optional<QString> &consent() const { return m_consent; }

Q_SIGNALS:
    // A running leave has reset the call.
    void leaveFinished();
    // A device came or went.
    void devicesChanged();
    // The away countdown's seconds changed; its start and end also change the phase's signal.
    void awayChanged();

private:
    // What the screens are told of, compared on every change to tell them only what changed.
    struct Shown
    {
        VoicePhase phase = VoicePhase::Idle;
        std::optional<QString> channelId;
        std::optional<VoiceIssue> issue;
        bool away = false;   // the countdown's seconds are told apart
        bool canSpeak = true;
        bool busy = false;
        bool micSilent = false;
        std::optional<OwnSound> mySound;
        std::optional<QString> watched;
        bool stoppingScreen = false;
        bool deafened = false;
        QList<RoomParticipant> people;   // speaking flags cleared
        bool operator==(const Shown &) const = default;
    };

    QCoro::Task<MediaRoom *> ensureRoom();
    void attachRoom();
    // Announces a changed mute or deafen and tells the listeners what changed.
    void changeStep();
    void announce();
    Shown shown() const;
    QCoro::Task<> connectCall(QString channelId, bool startsTalking, quint64 leaves);
    void failJoin(std::exception_ptr failure);
    QCoro::Task<> pickStoredSpeaker();
    QCoro::Task<> switchMicrophone(bool on);
    // A local participant in a connected call who may speak, with no operation running.
    bool canOperate() const;
    // One microphone, camera, screen or device operation at a time.
    void beginBusy();
    void endBusy();
    // Records a failed capture: the consent asked, the issue named, one debug line.
    QCoro::Task<> failMicrophone(CaptureFailure failure, QString logPrefix);
    // Enables or disables the microphone track; the failure, if any.
    QCoro::Task<std::optional<CaptureFailure>> setMicrophoneTrack(bool on);
    // Runs a capture attempt; when it fails on a stored microphone, logs it, forgets that one
    // and tries again on the system's. The last failure, if any; Cancelled once disposed.
    QCoro::Task<std::optional<CaptureFailure>>
    captureFallingBack(std::function<QCoro::Task<std::optional<CaptureFailure>>()> attempt);
    // Off while deafened, or with push-to-talk on and the talk key up.
    bool microphoneAllowed() const;
    QCoro::Task<> hear(bool hear);
    QCoro::Task<> confirmTalk();
    std::optional<TrackPublication> microphoneTrack() const;
    void startHealthCheck();
    void endHealthCheck();
    QCoro::Task<> healthCheck();
    QCoro::Task<std::optional<double>> readSamples(QString trackSid);
    QCoro::Task<> wait(std::chrono::milliseconds delay);
    void resetCall();
    void awayTick();
    void noteActivity() { m_lastActivity = now(); }

    void onTrackSubscribed(const QString &identity, const TrackPublication &publication);
    void onTrackPublished(const TrackPublication &publication);
    void onTrackUnpublished(const TrackPublication &publication);
    void onRoomDisconnected();
    void onActiveSpeakers(const QStringList &identities);
    void onDevicesChanged();
    // A microphone taken away in a call is the device issue: the system moves the capture to
    // another source without a word.
    QCoro::Task<> checkMicrophoneDevice();
    bool audible(const QString &identity, const TrackPublication &publication) const;
    void applyVolumes(const QString &identity);
    void roomCue(Sound sound);
    void onGatewayEvent(const GatewayEvent &event);
    QString localIdentity() const;
    QList<TrackPublication> localPublications() const;
    void sendKeys();

    Api &m_api;
    Gateway &m_gateway;
    Preferences &m_preferences;
    Sounds &m_sounds;
    std::shared_ptr<MediaRoomFactory> m_media;
    VoiceTiming m_timing;
    QElapsedTimer m_sinceMade;

    std::unique_ptr<MediaRoom> m_room;
    QList<QMetaObject::Connection> m_roomSubs;
    std::unique_ptr<DenoiseUpdates> m_denoise;
    bool m_disposed = false;
    bool m_joining = false;
    bool m_leaving = false;
    // Held from the join's start to the end of its microphone step, so that the gateway hears
    // nothing the join request has not told already.
    bool m_holdAnnounce = false;
    bool m_busy = false;
    bool m_canSpeak = true;
    // Counts leaves, so that a join learns that the user left while it waited.
    quint64 m_leaves = 0;
    std::optional<QString> m_channelId;
    std::optional<VoiceIssue> m_issue;
    std::optional<std::chrono::seconds> m_awayIn;
    std::optional<std::pair<bool, bool>> m_announced;   // (self_mute, self_deaf)
    bool m_talking = false;   // the push-to-talk key is down
    bool m_stoppingScreen = false;
    std::optional<QString> m_watched;
    std::optional<QString> m_systemMic;
    quint64 m_healthGeneration = 0;
    bool m_micSilent = false;
    std::optional<double> m_heardSamples;
    std::optional<QString> m_captureError;
    std::optional<QString> m_consent;
    qint64 m_lastActivity = 0;
    QTimer m_awayTimer;

    Soundboard m_board;
    Shown m_shown;
    std::optional<std::chrono::seconds> m_awayShown;   // awayIn as last told
    bool m_selfShown = false;   // microphoneOn, sharingScreen as last told
    bool m_sharingShown = false;
    QSet<QString> m_speakingShown;

    QPointer<VoiceKeysHook> m_keys;
    std::optional<QString> m_keysSent;   // the signature of the last watch list sent

    TaskScope m_tasks;
};

} // namespace tarvolin
