// The user's microphone in a call: the microphone and deafen switches, push to talk, the capture
// falling back to the system's microphone, the health check that tells a microphone capturing
// nothing, the devices and the diagnostic report.
#pragma once

#include "state/keys/voice_keys.h"
#include "voice/media_room.h"
#include "voice/mic_host.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class CallSession;
class Denoise;
class DenoiseUpdates;
class Loopback;
class LoopbackRelay;
class Preferences;
class ScreenShare;
class Sounds;
class VoiceContext;

enum class AudioDirection { Input, Output };

// A capture failure as the engine keeps it: the kind of error and its text.
struct CaptureFailure
{
    QString type;
    QString text;
};

class Microphone : public QObject
{
    Q_OBJECT

public:
    Microphone(VoiceContext &context, CallSession &call, const ScreenShare &screen,
               QObject *parent = nullptr);
    ~Microphone() override;

    // The host's microphone calls; none: no host answers them. Outlives the engine.
    MicHost *host = nullptr;
    // Where the microphone check's loop-back meets; none: the check plays nothing back.
    // Outlives the engine.
    LoopbackRelay *loopbackRelay = nullptr;

    // Idle: the stored wish; in a call: a published, unmuted microphone track.
    bool isOn() const;
    QCoro::Task<> toggle();
    QCoro::Task<> toggleDeafen();
    // Stores the deafened flag, keeping the microphone-wanted one; does not notify.
    void setDeafened(bool deafened);
    QCoro::Task<> switchTalkMode();
    void pressVoiceKey(VoiceKey key);
    // The talk key went down or up; heard only with push-to-talk on in a call.
    void holdTalkKey(bool down);
    // Turns the microphone track on or off in a connected call.
    QCoro::Task<> switchOn(bool on);
    QCoro::Task<> findSystemMic();
    QCoro::Task<> checkAccess(std::optional<CaptureFailure> error = std::nullopt);
    QCoro::Task<> switchDevice(AudioDirection direction, MediaDevice device);
    QCoro::Task<> restart();
    QCoro::Task<QList<MediaDevice>> devices();
    QCoro::Task<QString> report();
    CaptureOptions capture() const;
    QCoro::Task<std::unique_ptr<LocalAudio>> openCheckAudio();
    QCoro::Task<std::unique_ptr<Loopback>> startLoopback();
    // A microphone taken away in a call is the device issue: the system moves the capture to
    // another source without a word.
    QCoro::Task<> checkDevice();

    void setDenoise(std::shared_ptr<const Denoise> denoise);
    std::shared_ptr<const Denoise> denoise() const;

    bool isSilent() const { return m_micSilent; }
    const std::optional<double> &heardSamples() const { return m_heardSamples; }
    const std::optional<QString> &captureError() const { return m_captureError; }
    const std::optional<QString> &consent() const { return m_consent; }

    // The call was reset: the talk key is up and the health check ends.
    void forget();

Q_SIGNALS:
    // Push-to-talk was switched; true when it is now on.
    void modeSwitched(bool pushToTalk);

private:
    // Records a failed capture: the consent asked, the issue named, one debug line.
    QCoro::Task<> fail(CaptureFailure failure, QString logPrefix);
    // Enables or disables the microphone track; the failure, if any.
    QCoro::Task<std::optional<CaptureFailure>> setTrack(bool on);
    // Runs a capture attempt; when it fails on a stored microphone, logs it, forgets that one
    // and tries again on the system's. The last failure, if any; Cancelled once disposed.
    QCoro::Task<std::optional<CaptureFailure>>
    captureFallingBack(std::function<QCoro::Task<std::optional<CaptureFailure>>()> attempt);
    // Off while deafened, or with push-to-talk on and the talk key up.
    bool isAllowed() const;
    QCoro::Task<> hear(bool hear);
    QCoro::Task<> confirmTalk();
    std::optional<TrackPublication> track() const;
    void startHealthCheck();
    void endHealthCheck();
    QCoro::Task<> healthCheck();
    QCoro::Task<std::optional<double>> readSamples(QString trackSid);

    VoiceContext &m_context;
    Preferences &m_preferences;
    Sounds &m_sounds;
    CallSession &m_call;
    const ScreenShare &m_screen;
    std::unique_ptr<DenoiseUpdates> m_denoise;
    bool m_talking = false;   // the push-to-talk key is down
    std::optional<QString> m_systemMic;
    quint64 m_healthGeneration = 0;
    bool m_micSilent = false;
    std::optional<double> m_heardSamples;
    std::optional<QString> m_captureError;
    std::optional<QString> m_consent;
};

} // namespace tarvolin
