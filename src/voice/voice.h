// The voice engine: one media room reused for every call, over its three parts: the call
// (joining, leaving, away, what the gateway is told), the microphone (mute, deafen, push to
// talk, health, fallback) and what is shown and heard of the others (feeds, watching, volumes).
// It wires them to the room and the gateway and tells the screens only what changed.
#pragma once

#include "state/keys/voice_keys.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/voice_engine.h"
#include "voice/call_session.h"
#include "voice/media_room.h"
#include "voice/microphone.h"
#include "voice/screen_share.h"
#include "voice/soundboard.h"
#include "voice/voice_context.h"
#include "voice/voice_issue.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

class Api;
class Loopback;
class Denoise;
class Gateway;
struct GatewayEvent;
class Preferences;
class VoiceKeysHook;

class Voice : public VoiceEngine
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kAwayLimit = CallSession::kAwayLimit;
    static constexpr std::chrono::seconds kAwayCountdown = CallSession::kAwayCountdown;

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
    std::optional<QString> channelId() const override { return m_call.channelId(); }
    void dispose() override;
    QSet<QString> speaking() const override;
    bool microphoneOn() const override;
    bool sharingScreen() const override;
    void setVolume(const QString &accountId, double volume) override;

    // The last ticket's word; true until a ticket of the running call says otherwise.
    bool canSpeak() const { return m_call.canSpeak(); }
    const std::optional<VoiceIssue> &issue() const { return m_context.issue(); }
    // A microphone or device operation is running.
    bool busy() const { return m_context.busy(); }
    // Time left before the away-leave, once a minute or less is left.
    const std::optional<std::chrono::seconds> &awayIn() const { return m_call.awayIn(); }
    Preferences &prefs() const { return m_context.preferences(); }
    bool isDisposed() const { return m_context.isDisposed(); }
    // Keeps the host's capture denoiser configured from now on; without it nothing is sent.
    void setDenoise(std::shared_ptr<const Denoise> denoise);
    // The host's capture denoiser; none when it was never given.
    std::shared_ptr<const Denoise> denoise() const;
    Sounds &sounds() const { return m_context.sounds(); }

    // Hands the bindings to watch outside the window to `keys` now and after each change of
    // them; at disposal the host is told to watch nothing.
    void watchKeys(VoiceKeysHook &keys);

    // Runs an operation the screens ask for as the engine's own task: it outlives the control
    // that asked and is cancelled when the engine is disposed.
    void run(std::function<QCoro::Task<>()> operation, const QString &what);

    // Told the channel when the user leaves it with the leave cue; not awaited.
    std::function<void(const QString &channelId)> onLeaveTeam;
    // The microphone part: its host's calls and the check's loop-back are set on it.
    Microphone &microphone() { return m_microphone; }
    const Microphone &microphone() const { return m_microphone; }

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
    bool stoppingScreen() const { return m_screen.stoppingScreen(); }
    QCoro::Task<QList<ScreenSource>> screenSources();
    // The thumbnails of sources listed, as they are made; null while there is no room.
    std::unique_ptr<SourceThumbnails> sourceThumbnails(QList<ScreenSource> sources);
    QList<VideoFeed> feeds() const;
    // The frames of a feed while the answer is held; a remote feed nobody holds is not received.
    // Null once the feed is gone.
    std::shared_ptr<VideoFrames> video(const VideoFeed &feed) const;
    const std::optional<QString> &watched() const { return m_screen.watched(); }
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
    qint64 now() const { return m_context.now(); }

    // The microphone's health and diagnostics.
    bool micSilent() const { return m_microphone.isSilent(); }
    const std::optional<double> &heardSamples() const { return m_microphone.heardSamples(); }
    const std::optional<QString> &captureError() const { return m_microphone.captureError(); }
    const std::optional<QString> &consent() const { return m_microphone.consent(); }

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

    void attachRoom();
    // Announces a changed mute or deafen and tells the listeners what changed.
    void changeStep();
    Shown shown() const;
    void onCallReset();
    void onDevicesChanged();
    void onGatewayEvent(const GatewayEvent &event);
    QString localIdentity() const;
    void sendKeys();

    Api &m_api;
    Gateway &m_gateway;
    // Declared before the parts, which hold it, so that it outlives them.
    VoiceContext m_context;
    CallSession m_call;
    ScreenShare m_screen;
    Microphone m_microphone;
    QList<QMetaObject::Connection> m_roomSubs;

    Soundboard m_board;
    Shown m_shown;
    std::optional<std::chrono::seconds> m_awayShown;   // awayIn as last told
    bool m_selfShown = false;   // microphoneOn, sharingScreen as last told
    bool m_sharingShown = false;
    QSet<QString> m_speakingShown;

    QPointer<VoiceKeysHook> m_keys;
    std::optional<QString> m_keysSent;   // the signature of the last watch list sent
};

} // namespace tarvolin
