// The microphone and deafen switches, the talk modes, the system microphone, devices and the
// diagnostic report.
#include "voice/microphone.h"

#include "api/errors.h"
#include "state/preferences/preferences.h"
#include "state/sounds/ui_sounds.h"
#include "voice/call_session.h"
#include "voice/denoise_updates.h"
#include "voice/screen_share.h"
#include "voice/voice_context.h"
#include "voice/voice_issue.h"
#include "voice/voice_logging.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace tarvolin {

namespace {

// Keeps the kind and the text of an exception as plain values, so that they can be used after the
// catch handler has ended, where waiting is possible again.
CaptureFailure failureOf(const std::exception &error)
{
    const bool media = dynamic_cast<const MediaError *>(&error) != nullptr;
    return {media ? QStringLiteral("MediaError") : QStringLiteral("Error"),
            QString::fromUtf8(error.what())};
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

Microphone::Microphone(VoiceContext &context, CallSession &call, const ScreenShare &screen,
                       QObject *parent)
    : QObject(parent), m_context(context), m_preferences(context.preferences()),
      m_sounds(context.sounds()), m_call(call), m_screen(screen)
{
}

Microphone::~Microphone() = default;

void Microphone::setDenoise(std::shared_ptr<const Denoise> denoise)
{
    m_denoise = std::make_unique<DenoiseUpdates>(m_preferences, std::move(denoise));
}

// Null until setDenoise has been called, since the updates object that holds the denoiser is
// created there.
std::shared_ptr<const Denoise> Microphone::denoise() const
{
    return m_denoise ? m_denoise->denoise() : nullptr;
}

// In a call the answer comes from the published track and not from the stored wish, so a
// microphone that failed to open reads as off. Without a local participant it is off as well.
bool Microphone::isOn() const
{
    if (m_call.phase() == VoicePhase::Idle)
        return m_preferences.micOn();
    const std::optional<RoomParticipant> me = m_context.me();
    return me && std::any_of(me->publications.cbegin(), me->publications.cend(),
                             [](const TrackPublication &published) {
                                 return published.source == TrackSource::Microphone
                                        && published.hasTrack && !published.muted;
                             });
}

void Microphone::forget()
{
    m_talking = false;
    endHealthCheck();
}

// Unlike isOn(), this accepts a muted track too. The publication is returned as a copy, so it does
// not follow later changes in the room.
std::optional<TrackPublication> Microphone::track() const
{
    const std::optional<RoomParticipant> me = m_context.me();
    if (!me)
        return std::nullopt;
    for (const TrackPublication &published : me->publications) {
        if (published.source == TrackSource::Microphone && published.hasTrack)
            return published;
    }
    return std::nullopt;
}

// With push-to-talk on, the key up and nothing deafened, this is true && (false || false), so the
// microphone must stay off. The stored microphone wish plays no part here.
bool Microphone::isAllowed() const
{
    return !m_preferences.deafened() && (!m_preferences.pushToTalk() || m_talking);
}

// A stored choice wins over the system microphone found earlier; with neither, no device id is
// passed. Mode Off disables both filters, Standard enables both, and any other mode keeps the
// high-pass filter but leaves noise suppression off here.
CaptureOptions Microphone::capture() const
{
    const DenoiseMode noise = m_preferences.denoise();
    const std::optional<QString> &chosen = m_preferences.microphone();
    return CaptureOptions{.deviceId = chosen ? chosen : m_systemMic,
                          .noiseSuppression = noise == DenoiseMode::Standard,
                          .echoCancellation = m_preferences.echo(),
                          .autoGainControl = m_preferences.gain(),
                          .highPassFilter = noise != DenoiseMode::Off,
                          .typingNoiseDetection = true};
}

// The options are read anew at each call, which lets a second attempt pick another device after
// the preference changed. Failures come back as a value so that callers can await further steps.
QCoro::Task<std::optional<CaptureFailure>> Microphone::setTrack(bool on)
{
    try {
        co_await m_context.room()->setMicrophoneEnabled(on, capture());
    } catch (const std::exception &error) {
        co_return failureOf(error);
    }
    co_return std::nullopt;
}

QCoro::Task<> Microphone::fail(CaptureFailure failure, QString logPrefix)
{
    QPointer self(this);
    // The consent is asked before the issue is set, so whoever reacts to the issue finds the
    // consent already up to date.
    co_await checkAccess(failure);
    if (!self || m_context.isDisposed())
        co_return;
    m_context.setIssue(micIssue(failure.text));
    qCDebug(lcVoice).noquote() << logPrefix + failure.text;
}

// If the stored device "usb-1" fails, the choice is erased and the second attempt gets the system
// microphone from capture(). The choice stays erased even when that attempt fails too. Without a
// stored device the first failure is final, as a retry would use the same options.
QCoro::Task<std::optional<CaptureFailure>> Microphone::captureFallingBack(
    std::function<QCoro::Task<std::optional<CaptureFailure>>()> attempt)
{
    QPointer self(this);
    std::optional<CaptureFailure> failure = co_await attempt();
    if (!self || m_context.isDisposed())
        throw Cancelled();
    if (!failure || !m_preferences.microphone())
        co_return failure;
    qCDebug(lcVoice).noquote() << "microphone " + *m_preferences.microphone() + ": "
                                      + failure->text + "; trying the system one";
    // The first failure is recorded before the retry: if the retry works, nothing later would
    // record it, and the report can still name it.
    co_await checkAccess(failure);
    if (!self || m_context.isDisposed())
        throw Cancelled();
    // This has to come before the second attempt, because capture() prefers a stored device and
    // would open the failing one again.
    m_preferences.setMicrophone(std::nullopt);
    failure = co_await attempt();
    if (!self || m_context.isDisposed())
        throw Cancelled();
    co_return failure;
}

// Marks the engine busy, prepares the capture, changes the track and then compares the result with
// what was asked. The stored microphone wish is left alone; toggle() and toggleDeafen() write it.
// After each wait the object or the context may be gone, so both are checked before members are
// used.
QCoro::Task<> Microphone::switchOn(bool on)
{
    if (!m_call.canOperate())
        co_return;
    QPointer self(this);
    m_context.markBusy();
    endHealthCheck();
    if (on) {
        // Samples and errors of an earlier capture must not show up in a report on the new one.
        m_heardSamples.reset();
        m_captureError.reset();
        // Turning the microphone on also ends the deafening. With the flag still set, isAllowed()
        // would be false at the end and the track would be turned off again.
        if (m_preferences.deafened()) {
            co_await hear(true);
            if (!self || m_context.isDisposed())
                co_return;
        }
    }
    m_context.notify();
    // The host's denoiser can go into the audio processing only once the media module is
    // loaded, which the call's room did: a configuration refused before goes again now.
    if (on && m_denoise) {
        co_await m_denoise->ensureApplied();
        if (!self || m_context.isDisposed())
            co_return;
    }
    if (on) {
        // This must come before the capture attempt, since capture() reads the device id that is
        // found here.
        co_await findSystemMic();
        if (!self || m_context.isDisposed())
            co_return;
    }
    std::optional<CaptureFailure> failure;
    if (on) {
        try {
            // Only turning on can fall back to another device; turning off has none to choose.
            failure = co_await captureFallingBack([this] { return setTrack(true); });
        } catch (const Cancelled &) {
            co_return;
        }
    } else {
        failure = co_await setTrack(false);
    }
    if (!self || m_context.isDisposed())
        co_return;
    if (failure) {
        co_await fail(*failure, QStringLiteral("microphone: "));
        if (!self || m_context.isDisposed())
            co_return;
        // A failed attempt does not prove that the track is off, so the room's state decides
        // whether there is something to watch.
        if (isOn())
            startHealthCheck();
    } else {
        // The room can report no error and still not show the asked state: with on true and no
        // unmuted track published, isOn() is false and the issue is raised.
        if (isOn() != on)
            m_context.setIssue(VoiceIssue::Microphone);
        if (on)
            startHealthCheck();
    }
    m_context.endBusy();
    // A deafen or a released talk key that came while the track was turning on has not turned
    // it off: the microphone must not send what the user no longer wants sent.
    if (isOn() && !isAllowed())
        co_await switchOn(false);
}

// Outside a call only the stored buttons change: from microphone off and deafened, a press stores
// on and not deafened, while switching off leaves the deafened flag as it was. In a call, a press
// is dropped while the engine is busy or the user may not speak.
QCoro::Task<> Microphone::toggle()
{
    const bool on = !isOn();
    const VoicePhase now = m_call.phase();
    if (now == VoicePhase::Idle) {
        m_preferences.setVoiceButtons(on, on ? false : m_preferences.deafened());
        m_sounds.play(on ? Sound::Unmute : Sound::Mute);
        m_context.notify();
        co_return;
    }
    if (now != VoicePhase::Connected || m_context.busy() || !m_call.canSpeak())
        co_return;
    QPointer self(this);
    co_await switchOn(on);
    // If the call left the connected phase during the wait, the stored buttons keep their earlier
    // values.
    if (!self || m_context.isDisposed() || m_call.phase() != VoicePhase::Connected)
        co_return;
    // The asked state is kept even when the track did not follow; the cue tells what happened.
    m_preferences.setVoiceButtons(on, m_preferences.deafened());
    if (isOn() == on)
        m_sounds.play(on ? Sound::Unmute : Sound::Mute);
    m_context.notify();
}

// Deafening stores the microphone as off, and undeafening does not bring it back. Outside a call,
// on and hearing becomes off and deafened with the first press, then off and hearing with the
// second.
QCoro::Task<> Microphone::toggleDeafen()
{
    const VoicePhase now = m_call.phase();
    if (now == VoicePhase::Idle) {
        const bool deaf = !m_preferences.deafened();
        m_preferences.setVoiceButtons(deaf ? false : m_preferences.micOn(), deaf);
        m_sounds.play(deaf ? Sound::Deafen : Sound::Undeafen);
        m_context.notify();
        co_return;
    }
    if (now != VoicePhase::Connected)
        co_return;
    QPointer self(this);
    if (m_preferences.deafened()) {
        co_await hear(true);
        if (!self || m_context.isDisposed())
            co_return;
        if (m_call.phase() == VoicePhase::Connected)
            m_sounds.play(Sound::Undeafen);
    } else {
        co_await hear(false);
        if (!self || m_context.isDisposed())
            co_return;
        m_preferences.setVoiceButtons(false, true);
        if (isOn()) {
            co_await switchOn(false);
            if (!self || m_context.isDisposed())
                co_return;
        }
        // The cue is held back while the microphone is still on, so it does not suggest that
        // nothing is being sent.
        if (m_call.phase() == VoicePhase::Connected && !isOn())
            m_sounds.play(Sound::Deafen);
    }
    m_context.notify();
}

void Microphone::setDeafened(bool deafened)
{
    m_preferences.setVoiceButtons(m_preferences.micOn(), deafened);
}

// The flag is stored first, so it holds even without a room. With a room, each remote audio track
// is then subscribed or not as the screen share's audible() decides.
QCoro::Task<> Microphone::hear(bool hear)
{
    setDeafened(!hear);
    if (!m_context.room())
        co_return;
    QPointer self(this);
    // The loop waits between tracks, and people can join or leave meanwhile; iterating over a
    // local list keeps the iterators valid.
    const QList<RoomParticipant> people = m_context.room()->remoteParticipants();
    for (const RoomParticipant &person : people) {
        for (const TrackPublication &track : person.publications) {
            if (track.kind != TrackKind::Audio)
                continue;
            // A failure on one track is logged and the loop goes on, so the remaining tracks still
            // follow the switch.
            try {
                co_await m_context.room()->setSubscribed(track.sid,
                                                         m_screen.audible(person.identity, track));
            } catch (const std::exception &failure) {
                qCDebug(lcVoice).noquote() << "hear:" << failure.what();
            }
            if (!self || m_context.isDisposed())
                co_return;
        }
    }
}

// A key event that repeats the current state is ignored, so a held key starts one task. The flag
// changes before the task starts, which lets a switchOn() already under way see the newest state
// in isAllowed().
void Microphone::holdTalkKey(bool down)
{
    if (m_context.isDisposed() || !m_preferences.pushToTalk()
        || m_call.phase() != VoicePhase::Connected || down == m_talking)
        return;
    m_talking = down;
    m_context.tasks().start([&] { return confirmTalk(); }, QStringLiteral("voice: talk key"));
}

// Brings the track in line with the key and plays the cue only when the track really reached the
// wanted state. The wanted value is copied because the key can move while the track is switching.
QCoro::Task<> Microphone::confirmTalk()
{
    QPointer self(this);
    const bool wanted = m_talking;
    if (m_call.canSpeak() && !m_context.busy() && m_call.phase() == VoicePhase::Connected
        && wanted != isOn()) {
        co_await switchOn(wanted);
        if (!self || m_context.isDisposed())
            co_return;
    }
    if (m_call.phase() != VoicePhase::Connected || !m_preferences.pushToTalk())
        co_return;
    if (wanted == m_talking) {
        if (isOn() == wanted)
            m_sounds.play(wanted ? Sound::PttOn : Sound::PttOff);
    } else if (isOn() != m_talking) {
        // If the key goes down again while the track is turning off, wanted is false but m_talking
        // is true and the track is off, so another round turns it on.
        co_await confirmTalk();
    }
}

// The preference flips before the track does, because isAllowed() at the end of switchOn() must
// judge by the new mode. Entering push-to-talk in a call turns the track off but keeps the stored
// wish, so with that wish on and nothing deafened, switching back turns the microphone on again.
QCoro::Task<> Microphone::switchTalkMode()
{
    QPointer self(this);
    const bool pushToTalk = !m_preferences.pushToTalk();
    m_preferences.setPushToTalk(pushToTalk);
    if (m_call.phase() == VoicePhase::Connected && m_call.canSpeak()) {
        if (pushToTalk) {
            // The talk key counts as up from here, so it has to be pressed anew before anything is
            // sent.
            m_talking = false;
            if (isOn()) {
                co_await switchOn(false);
                if (!self || m_context.isDisposed())
                    co_return;
                if (!isOn())
                    m_sounds.play(Sound::Mute);
            }
        } else if (m_preferences.micOn() && !m_preferences.deafened() && !isOn()) {
            co_await switchOn(true);
            if (!self || m_context.isDisposed())
                co_return;
            if (isOn())
                m_sounds.play(Sound::Unmute);
        }
    }
    Q_EMIT modeSwitched(pushToTalk);
    m_context.notify();
}

void Microphone::pressVoiceKey(VoiceKey key)
{
    switch (key) {
    case VoiceKey::Mute:
        // With push-to-talk on, the talk key governs the track, so the mute key does nothing.
        if (!m_preferences.pushToTalk())
            m_context.tasks().start([&] { return toggle(); }, QStringLiteral("voice: mute key"));
        return;
    case VoiceKey::Deafen:
        m_context.tasks().start([&] { return toggleDeafen(); },
                                QStringLiteral("voice: deafen key"));
        return;
    case VoiceKey::Mode:
        m_context.tasks().start([&] { return switchTalkMode(); },
                                QStringLiteral("voice: mode key"));
        return;
    // The talk key needs both its press and its release, which holdTalkKey() receives; a single
    // press carries too little.
    case VoiceKey::Talk:
        return;
    }
}

QCoro::Task<> Microphone::findSystemMic()
{
    // With a stored choice the result would go unused, since capture() prefers that choice.
    if (m_preferences.microphone() || !host || !m_context.room())
        co_return;
    QPointer self(this);
    try {
        const std::optional<QString> answer = co_await host->defaultInput();
        // An unknown default leaves the device found earlier in place; only a known label that
        // matches nothing clears it below.
        if (!self || m_context.isDisposed() || !answer || answer->isEmpty())
            co_return;
        const QList<MediaDevice> devices = co_await m_context.room()->devices();
        if (!self || m_context.isDisposed())
            co_return;
        QList<MediaDevice> inputs;
        // An empty label is contained in every answer and would match any device.
        std::copy_if(devices.cbegin(), devices.cend(), std::back_inserter(inputs),
                     [](const MediaDevice &d) {
                         return d.kind == QStringLiteral("audioinput") && !d.label.isEmpty();
                     });
        // The exact label is tried first. For the answer "Mic" and the devices "Mic 2" and "Mic",
        // a search by containment alone would stop at "Mic 2". Containment is then tried both
        // ways, as either side may carry a longer label.
        auto found = std::find_if(inputs.cbegin(), inputs.cend(),
                                  [&](const MediaDevice &d) { return d.label == *answer; });
        if (found == inputs.cend()) {
            found = std::find_if(inputs.cbegin(), inputs.cend(), [&](const MediaDevice &d) {
                return d.label.contains(*answer) || answer->contains(d.label);
            });
        }
        m_systemMic = found != inputs.cend() ? std::optional(found->deviceId) : std::nullopt;
    } catch (const std::exception &failure) {
        if (self)
            qCDebug(lcVoice).noquote() << "system microphone:" << failure.what();
    }
}

QCoro::Task<> Microphone::checkAccess(std::optional<CaptureFailure> error)
{
    if (error) {
        // Keeps a short form for the report instead of the full text: the error type, the issue
        // name and the first code of 0x with eight hex digits, such as 0x1234ABCD, if the text has
        // one.
        QString text = error->type + QLatin1Char(' ') + nameOf(micIssue(error->text));
        static const QRegularExpression code(QStringLiteral("0[xX][0-9A-Fa-f]{8}"));
        if (const QRegularExpressionMatch match = code.match(error->text); match.hasMatch())
            text += QLatin1Char(' ') + match.captured();
        m_captureError = text;
    }
    // The old answer is dropped before asking, so a host that is absent or fails leaves the
    // consent unknown instead of outdated.
    m_consent.reset();
    if (!host)
        co_return;
    QPointer self(this);
    try {
        std::optional<QString> answer = co_await host->consent();
        if (self && !m_context.isDisposed())
            m_consent = std::move(answer);
    } catch (const std::exception &failure) {
        if (self)
            qCDebug(lcVoice).noquote() << "consent:" << failure.what();
    }
}

// Outside a connected call the choice is only stored, for a later capture or room to use. In a
// call it is stored and then applied; if the room refuses it, the choice stays stored and the
// device issue is raised. While the engine is busy the request is dropped and nothing is stored.
QCoro::Task<> Microphone::switchDevice(AudioDirection direction, MediaDevice device)
{
    const bool input = direction == AudioDirection::Input;
    if (m_call.phase() != VoicePhase::Connected) {
        if (input)
            m_preferences.setMicrophone(device.deviceId);
        else
            m_preferences.setSpeaker(device.deviceId);
        co_return;
    }
    if (m_context.busy())
        co_return;
    QPointer self(this);
    m_context.beginBusy();
    try {
        if (input) {
            m_preferences.setMicrophone(device.deviceId);
            co_await m_context.room()->setAudioInput(device.deviceId);
        } else {
            m_preferences.setSpeaker(device.deviceId);
            co_await m_context.room()->setAudioOutput(device.deviceId);
        }
    } catch (const std::exception &failure) {
        if (!self || m_context.isDisposed())
            co_return;
        qCDebug(lcVoice).noquote() << "device:" << failure.what();
        m_context.setIssue(VoiceIssue::Device);
    }
    if (!self || m_context.isDisposed())
        co_return;
    m_context.endBusy();
}

// Reopens a live track so that changed capture options take effect. There is no fallback here: a
// failure on a stored device is reported and the choice is kept.
QCoro::Task<> Microphone::restart()
{
    if (!isOn() || !track() || m_context.busy())
        co_return;
    QPointer self(this);
    m_context.beginBusy();
    m_heardSamples.reset();
    endHealthCheck();
    std::optional<CaptureFailure> failure;
    try {
        // The system default may have changed since the track was opened, so it is looked up again
        // before capture() is read.
        co_await findSystemMic();
        if (!self || m_context.isDisposed())
            co_return;
        co_await m_context.room()->restartMicrophone(capture());
    } catch (const std::exception &error) {
        failure = failureOf(error);
    }
    if (!self || m_context.isDisposed())
        co_return;
    if (failure) {
        co_await fail(*failure, QStringLiteral("microphone restart: "));
        if (!self || m_context.isDisposed())
            co_return;
    } else {
        startHealthCheck();
    }
    m_context.endBusy();
}

QCoro::Task<QString> Microphone::report()
{
    if (!host)
        throw MediaError("no microphone channel");
    QPointer self(this);
    // The choice is read once, before the wait, so the Selection line describes the device the
    // host was asked about even if the preference changes meanwhile.
    const std::optional<QString> stored = m_preferences.microphone();
    const std::optional<QString> answer = co_await host->report(stored.value_or(QString()));
    if (!self || m_context.isDisposed())
        throw MediaError("voice ended");
    if (!answer)
        throw MediaError("Missing microphone report");
    QString report = *answer;
    report += QStringLiteral("\nSelection=") + (stored ? QStringLiteral("explicit")
                                                       : QStringLiteral("system"));
    report += QStringLiteral("\nLast WebRTC totalSamplesDuration=")
              + (m_heardSamples ? QString::number(*m_heardSamples) : QStringLiteral("unknown"));
    report += QStringLiteral("\nLast capture error=")
              + m_captureError.value_or(QStringLiteral("none reported"));
    report += QStringLiteral("\necho=") + flag(m_preferences.echo()) + QStringLiteral(" gain=")
              + flag(m_preferences.gain()) + QStringLiteral(" noise=")
              + nameOf(m_preferences.denoise());
    co_return report;
}

QCoro::Task<QList<MediaDevice>> Microphone::devices()
{
    QPointer self(this);
    // Waits for a room instead of using the current one, which can be null, so the list does not
    // depend on a running call.
    MediaRoom *room = co_await m_context.ensureRoom();
    if (!self || m_context.isDisposed())
        throw Cancelled();
    co_return co_await room->devices();
}

QCoro::Task<> Microphone::checkDevice()
{
    // This is the stored device or, failing that, the system one found earlier. Without an id
    // there is nothing to look for in the list, so no issue is raised.
    const std::optional<QString> used = capture().deviceId;
    if (!used || !m_context.room() || m_call.phase() != VoicePhase::Connected || !isOn())
        co_return;
    QPointer self(this);
    QList<MediaDevice> devices;
    try {
        devices = co_await m_context.room()->devices();
    } catch (const std::exception &failure) {
        qCDebug(lcVoice).noquote() << "devices:" << failure.what();
        co_return;
    }
    // The call may have ended or the microphone may have been turned off during the wait, and then
    // a missing device no longer matters.
    if (!self || m_context.isDisposed() || m_call.phase() != VoicePhase::Connected || !isOn())
        co_return;
    const bool there = std::any_of(devices.cbegin(), devices.cend(), [&](const MediaDevice &device) {
        return device.kind == QStringLiteral("audioinput") && device.deviceId == *used;
    });
    // With the device issue already set, a further check neither logs nor notifies again.
    if (there || m_context.issue() == VoiceIssue::Device)
        co_return;
    qCDebug(lcVoice).noquote() << "microphone " + *used + ": the device went away";
    m_context.setIssue(VoiceIssue::Device);
    m_context.notify();
}

} // namespace tarvolin
