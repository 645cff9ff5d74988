// The microphone and deafen switches, the talk modes, the system microphone, devices and the
// diagnostic report.
#include "voice/voice.h"

#include "api/errors.h"
#include "state/preferences/preferences.h"
#include "voice/denoise_updates.h"
#include "voice/voice_logging.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvolin {

namespace {

// Keeps only a type word and the text, so the failure can outlive the caught exception and be
// carried across awaits.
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

// A publication without a track behind it is passed over, so a result means there is something to
// mute, restart or measure.
std::optional<TrackPublication> Voice::microphoneTrack() const
{
    const std::optional<RoomParticipant> me = m_room ? m_room->localParticipant() : std::nullopt;
    if (!me)
        return std::nullopt;
    for (const TrackPublication &track : me->publications) {
        if (track.source == TrackSource::Microphone && track.hasTrack)
            return track;
    }
    return std::nullopt;
}

// Deafen outweighs the talk key: a deafened user does not send even while holding it.
bool Voice::microphoneAllowed() const
{
    return !m_preferences.deafened() && (!m_preferences.pushToTalk() || m_talking);
}

// Built anew from the preferences on each call, so a retry after a changed selection picks up the
// new device. An explicit choice goes before the system microphone found earlier. The built-in
// suppression runs in Standard mode only, while the high-pass filter stays on in each mode but
// Off.
CaptureOptions Voice::capture() const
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

QCoro::Task<std::optional<CaptureFailure>> Voice::setMicrophoneTrack(bool on)
{
    try {
        co_await m_room->setMicrophoneEnabled(on, capture());
    } catch (const std::exception &error) {
        co_return failureOf(error);
    }
    co_return std::nullopt;
}

// Access is checked first, so the capture error and consent are up to date when the issue is set.
// The caller announces the change, here through endBusy().
QCoro::Task<> Voice::failMicrophone(CaptureFailure failure, QString logPrefix)
{
    QPointer self(this);
    co_await checkAccess(failure);
    if (!self || m_disposed)
        co_return;
    m_issue = micIssue(failure.text);
    qCDebug(lcVoice).noquote() << logPrefix + failure.text;
}

// Runs the attempt a second time only if the first failed with an explicitly chosen microphone.
// Cancelled is thrown when the engine ended during a wait, which callers must tell apart from an
// empty result, as that means success.
QCoro::Task<std::optional<CaptureFailure>> Voice::captureFallingBack(
    std::function<QCoro::Task<std::optional<CaptureFailure>>()> attempt)
{
    QPointer self(this);
    std::optional<CaptureFailure> failure = co_await attempt();
    if (!self || m_disposed)
        throw Cancelled();
    if (!failure || !m_preferences.microphone())
        co_return failure;
    qCDebug(lcVoice).noquote() << "microphone " + *m_preferences.microphone() + ": "
                                      + failure->text + "; trying the system one";
    // Records the first failure before the retry, so that the diagnostic report still has it when
    // the system microphone works.
    co_await checkAccess(failure);
    if (!self || m_disposed)
        throw Cancelled();
    // The attempt reads capture() again, which now falls to the system microphone. The selection
    // stays cleared whatever the second attempt gives.
    m_preferences.setMicrophone(std::nullopt);
    failure = co_await attempt();
    if (!self || m_disposed)
        throw Cancelled();
    co_return failure;
}

// The busy mark is part of the test, so a second switch asked for during a running one is dropped,
// not queued.
bool Voice::canOperate() const
{
    return m_room && m_room->localParticipant() && phase() == VoicePhase::Connected && m_canSpeak
           && !m_busy;
}

// Clears the last issue along with setting the mark; endBusy() leaves the issue alone, so one set
// in between is still shown afterwards.
void Voice::beginBusy()
{
    m_busy = true;
    m_issue.reset();
    changeStep();
}

void Voice::endBusy()
{
    m_busy = false;
    changeStep();
}

// The single path by which the track is turned on or off. Since each await can outlive the engine,
// the guard and the disposed flag are tested after it before members are touched again. The talk
// key and deafen may change during the switch, so the result is compared with them at the end.
QCoro::Task<> Voice::switchMicrophone(bool on)
{
    if (!canOperate())
        co_return;
    QPointer self(this);
    // Set before the first await, so that no other switch can slip in while this one is suspended.
    m_busy = true;
    m_issue.reset();
    // A check still running would judge a track that is about to change.
    endHealthCheck();
    if (on) {
        m_heardSamples.reset();
        m_captureError.reset();
        // Turning the microphone on also ends deafen, so that the user does not speak without
        // hearing the others.
        if (m_preferences.deafened()) {
            co_await hear(true);
            if (!self || m_disposed)
                co_return;
        }
    }
    changeStep();
    // The host's denoiser can go into the audio processing only once the media module is
    // loaded, which the call's room did: a configuration refused before goes again now.
    if (on && m_denoise) {
        co_await m_denoise->ensureApplied();
        if (!self || m_disposed)
            co_return;
    }
    // The system default may have changed since the last capture, and capture() reads the id found
    // here.
    if (on) {
        co_await findSystemMic();
        if (!self || m_disposed)
            co_return;
    }
    std::optional<CaptureFailure> failure;
    if (on) {
        try {
            failure = co_await captureFallingBack([this] { return setMicrophoneTrack(true); });
        } catch (const Cancelled &) {
            co_return;
        }
    } else {
        failure = co_await setMicrophoneTrack(false);
    }
    if (!self || m_disposed)
        co_return;
    if (failure) {
        co_await failMicrophone(*failure, QStringLiteral("microphone: "));
        if (!self || m_disposed)
            co_return;
        // A failed switch can leave the old track running, and its health check was ended above.
        if (microphoneOn())
            startHealthCheck();
    } else {
        // The room reported no error, yet the microphone is not in the asked state: that is shown
        // as a general failure.
        if (microphoneOn() != on)
            m_issue = VoiceIssue::Microphone;
        if (on)
            startHealthCheck();
    }
    // Must come before the check below: the nested switch is refused by canOperate() as long as
    // the busy mark is set.
    endBusy();
    // A deafen or a released talk key that came while the track was turning on has not turned
    // it off: the microphone must not send what the user no longer wants sent.
    if (microphoneOn() && !microphoneAllowed())
        co_await switchMicrophone(false);
}

QCoro::Task<> Voice::toggleMicrophone()
{
    const bool on = !microphoneOn();
    const VoicePhase now = phase();
    // Outside a call there is no track to switch, so only the stored buttons change. Turning the
    // microphone on clears deafen here too, as it does in a call.
    if (now == VoicePhase::Idle) {
        m_preferences.setVoiceButtons(on, on ? false : m_preferences.deafened());
        m_sounds.play(on ? Sound::Unmute : Sound::Mute);
        changeStep();
        co_return;
    }
    if (now != VoicePhase::Connected || m_busy || !m_canSpeak)
        co_return;
    QPointer self(this);
    co_await switchMicrophone(on);
    if (!self || m_disposed || phase() != VoicePhase::Connected)
        co_return;
    // The asked state is kept even when the track did not follow; the cue tells what happened.
    m_preferences.setVoiceButtons(on, m_preferences.deafened());
    if (microphoneOn() == on)
        m_sounds.play(on ? Sound::Unmute : Sound::Mute);
    changeStep();
}

// Deafening stops the sound of others first and then the own microphone; undeafening restores only
// the sound, and the microphone stays off until it is asked for.
QCoro::Task<> Voice::toggleDeafen()
{
    const VoicePhase now = phase();
    if (now == VoicePhase::Idle) {
        const bool deaf = !m_preferences.deafened();
        m_preferences.setVoiceButtons(deaf ? false : m_preferences.micOn(), deaf);
        m_sounds.play(deaf ? Sound::Deafen : Sound::Undeafen);
        changeStep();
        co_return;
    }
    if (now != VoicePhase::Connected)
        co_return;
    QPointer self(this);
    if (m_preferences.deafened()) {
        co_await hear(true);
        if (!self || m_disposed)
            co_return;
        if (phase() == VoicePhase::Connected)
            m_sounds.play(Sound::Undeafen);
    } else {
        co_await hear(false);
        if (!self || m_disposed)
            co_return;
        // Both buttons are stored before the track is switched. If another switch is running, the
        // call below returns at once, and the running one turns the microphone off at its end
        // because deafen forbids it.
        m_preferences.setVoiceButtons(false, true);
        if (microphoneOn()) {
            co_await switchMicrophone(false);
            if (!self || m_disposed)
                co_return;
        }
        // The cue waits for the microphone to be really off, so it does not promise silence too
        // early.
        if (phase() == VoicePhase::Connected && !microphoneOn())
            m_sounds.play(Sound::Deafen);
    }
    changeStep();
}

void Voice::setDeafened(bool deafened)
{
    m_preferences.setVoiceButtons(m_preferences.micOn(), deafened);
}

// The preference is set before the room is looked at, so it holds without a room too. The tracks
// are then handled one at a time, and a failure on one is logged without stopping the rest.
QCoro::Task<> Voice::hear(bool hear)
{
    setDeafened(!hear);
    if (!m_room)
        co_return;
    QPointer self(this);
    // A local copy, so that people who join or leave during the awaits do not disturb the loop.
    const QList<RoomParticipant> people = m_room->remoteParticipants();
    for (const RoomParticipant &person : people) {
        for (const TrackPublication &track : person.publications) {
            if (track.kind != TrackKind::Audio)
                continue;
            try {
                co_await m_room->setSubscribed(track.sid, audible(person.identity, track));
            } catch (const std::exception &failure) {
                qCDebug(lcVoice).noquote() << "hear:" << failure.what();
            }
            if (!self || m_disposed)
                co_return;
        }
    }
}

// An unchanged state is ignored, so a release with no press before it does nothing. The state is
// stored at once, and the track follows in a task.
void Voice::holdTalkKey(bool down)
{
    if (m_disposed || !m_preferences.pushToTalk() || phase() != VoicePhase::Connected
        || down == m_talking)
        return;
    m_talking = down;
    m_tasks.start([&] { return confirmTalk(); }, QStringLiteral("voice: talk key"));
}

// Brings the track in line with the key as it was at the start, then looks whether the key has
// moved meanwhile. Pressed again while the track is turning off: wanted is false, m_talking is
// true and the microphone is off, so it runs once more to turn it on. The task of that second
// press could not do so, as the switch was busy.
QCoro::Task<> Voice::confirmTalk()
{
    QPointer self(this);
    const bool wanted = m_talking;
    if (m_canSpeak && !m_busy && phase() == VoicePhase::Connected && wanted != microphoneOn()) {
        co_await switchMicrophone(wanted);
        if (!self || m_disposed)
            co_return;
    }
    if (phase() != VoicePhase::Connected || !m_preferences.pushToTalk())
        co_return;
    // The cue plays only if the key still stands as it did and the track followed it.
    if (wanted == m_talking) {
        if (microphoneOn() == wanted)
            m_sounds.play(wanted ? Sound::PttOn : Sound::PttOff);
    } else if (microphoneOn() != m_talking) {
        co_await confirmTalk();
    }
}

QCoro::Task<> Voice::switchTalkMode()
{
    QPointer self(this);
    const bool pushToTalk = !m_preferences.pushToTalk();
    // Written before the switching below, which consults it: with push to talk still set and no
    // key held, a microphone just turned on would be turned off again at once.
    m_preferences.setPushToTalk(pushToTalk);
    if (phase() == VoicePhase::Connected && m_canSpeak) {
        if (pushToTalk) {
            m_talking = false;
            if (microphoneOn()) {
                co_await switchMicrophone(false);
                if (!self || m_disposed)
                    co_return;
                if (!microphoneOn())
                    m_sounds.play(Sound::Mute);
            }
        } else if (m_preferences.micOn() && !m_preferences.deafened() && !microphoneOn()) {
            // Leaving push to talk restores the microphone only if its button is on and the user
            // is not deafened.
            co_await switchMicrophone(true);
            if (!self || m_disposed)
                co_return;
            if (microphoneOn())
                m_sounds.play(Sound::Unmute);
        }
    }
    Q_EMIT modeSwitched(pushToTalk);
    changeStep();
}

void Voice::pressVoiceKey(VoiceKey key)
{
    switch (key) {
    case VoiceKey::Mute:
        // In push to talk the held key decides over the microphone, so the mute key does nothing.
        if (!m_preferences.pushToTalk())
            m_tasks.start([&] { return toggleMicrophone(); }, QStringLiteral("voice: mute key"));
        return;
    case VoiceKey::Deafen:
        m_tasks.start([&] { return toggleDeafen(); }, QStringLiteral("voice: deafen key"));
        return;
    case VoiceKey::Mode:
        m_tasks.start([&] { return switchTalkMode(); }, QStringLiteral("voice: mode key"));
        return;
    // The talk key needs both press and release and goes through holdTalkKey() instead.
    case VoiceKey::Talk:
        return;
    }
}

// The host names its default input by label, while capture needs a device id, so the label is
// looked up among the room's devices. With an explicit choice the lookup is not needed. A failure
// or an empty answer keeps the id found before; a label that matches nothing clears it.
QCoro::Task<> Voice::findSystemMic()
{
    if (m_preferences.microphone() || !micHost || !m_room)
        co_return;
    QPointer self(this);
    try {
        const std::optional<QString> answer = co_await micHost->defaultInput();
        if (!self || m_disposed || !answer || answer->isEmpty())
            co_return;
        const QList<MediaDevice> devices = co_await m_room->devices();
        if (!self || m_disposed)
            co_return;
        QList<MediaDevice> inputs;
        // An empty label is contained in every answer and would match any device.
        std::copy_if(devices.cbegin(), devices.cend(), std::back_inserter(inputs),
                     [](const MediaDevice &d) {
                         return d.kind == QStringLiteral("audioinput") && !d.label.isEmpty();
                     });
        auto found = std::find_if(inputs.cbegin(), inputs.cend(),
                                  [&](const MediaDevice &d) { return d.label == *answer; });
        // Only without an exact match is a partial one accepted, in either direction: "Headset"
        // fits "Headset (USB)" and the reverse. The first such device wins.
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

QCoro::Task<> Voice::checkAccess(std::optional<CaptureFailure> error)
{
    // Keeps a short form, not the full text: a MediaError with "in use, 0x1234ABCD" becomes
    // "MediaError micBusy 0x1234ABCD". Only the first code of exactly this shape is taken over.
    if (error) {
        QString text = error->type + QLatin1Char(' ') + nameOf(micIssue(error->text));
        static const QRegularExpression code(QStringLiteral("0[xX][0-9A-Fa-f]{8}"));
        if (const QRegularExpressionMatch match = code.match(error->text); match.hasMatch())
            text += QLatin1Char(' ') + match.captured();
        m_captureError = text;
    }
    // Dropped before asking, so that a missing host or a failed query leaves no outdated answer
    // behind.
    m_consent.reset();
    if (!micHost)
        co_return;
    QPointer self(this);
    try {
        std::optional<QString> answer = co_await micHost->consent();
        if (self && !m_disposed)
            m_consent = std::move(answer);
    } catch (const std::exception &failure) {
        if (self)
            qCDebug(lcVoice).noquote() << "consent:" << failure.what();
    }
}

QCoro::Task<> Voice::switchDevice(AudioDirection direction, MediaDevice device)
{
    const bool input = direction == AudioDirection::Input;
    // Outside a call the choice is only stored; the next capture reads the microphone from there.
    if (phase() != VoicePhase::Connected) {
        if (input)
            m_preferences.setMicrophone(device.deviceId);
        else
            m_preferences.setSpeaker(device.deviceId);
        co_return;
    }
    if (m_busy)
        co_return;
    QPointer self(this);
    beginBusy();
    try {
        if (input) {
            // Stored before the room is asked, so the choice remains even if the room refuses it
            // and the device issue is shown.
            m_preferences.setMicrophone(device.deviceId);
            co_await m_room->setAudioInput(device.deviceId);
        } else {
            m_preferences.setSpeaker(device.deviceId);
            co_await m_room->setAudioOutput(device.deviceId);
        }
    } catch (const std::exception &failure) {
        if (!self || m_disposed)
            co_return;
        qCDebug(lcVoice).noquote() << "device:" << failure.what();
        m_issue = VoiceIssue::Device;
    }
    if (!self || m_disposed)
        co_return;
    endBusy();
}

// Captures again with the current options while the microphone stays on. The old samples and
// health check belong to the capture being replaced, so both are dropped first, and a new check
// starts only after success.
QCoro::Task<> Voice::restartMicrophone()
{
    if (!microphoneOn() || !microphoneTrack() || m_busy)
        co_return;
    QPointer self(this);
    beginBusy();
    m_heardSamples.reset();
    endHealthCheck();
    std::optional<CaptureFailure> failure;
    try {
        co_await findSystemMic();
        if (!self || m_disposed)
            co_return;
        co_await m_room->restartMicrophone(capture());
    } catch (const std::exception &error) {
        failure = failureOf(error);
    }
    if (!self || m_disposed)
        co_return;
    if (failure) {
        co_await failMicrophone(*failure, QStringLiteral("microphone restart: "));
        if (!self || m_disposed)
            co_return;
    } else {
        startHealthCheck();
    }
    endBusy();
}

// Adds the engine's own findings to the host's report. Each way of having no report is thrown as
// MediaError, so a returned text is a complete one.
QCoro::Task<QString> Voice::micReport()
{
    if (!micHost)
        throw MediaError("no microphone channel");
    QPointer self(this);
    const std::optional<QString> stored = m_preferences.microphone();
    const std::optional<QString> host = co_await micHost->report(stored.value_or(QString()));
    if (!self || m_disposed)
        throw MediaError("voice ended");
    if (!host)
        throw MediaError("Missing microphone report");
    QString report = *host;
    report += QStringLiteral("\nSelection=") + (stored ? QStringLiteral("explicit")
                                                       : QStringLiteral("system"));
    // The value comes from the health check and is cleared when the microphone is turned on or
    // restarted, so it reads "unknown" until a new reading arrives.
    report += QStringLiteral("\nLast WebRTC totalSamplesDuration=")
              + (m_heardSamples ? QString::number(*m_heardSamples) : QStringLiteral("unknown"));
    report += QStringLiteral("\nLast capture error=")
              + m_captureError.value_or(QStringLiteral("none reported"));
    report += QStringLiteral("\necho=") + flag(m_preferences.echo()) + QStringLiteral(" gain=")
              + flag(m_preferences.gain()) + QStringLiteral(" noise=")
              + nameOf(m_preferences.denoise());
    co_return report;
}

void Voice::onDevicesChanged()
{
    Q_EMIT devicesChanged();
    m_tasks.start([this] { return checkMicrophoneDevice(); }, QStringLiteral("voice: microphone device"));
}

QCoro::Task<> Voice::checkMicrophoneDevice()
{
    // Without a known id the capture runs on whatever the room picked, and there is nothing to
    // look for in the list.
    const std::optional<QString> used = capture().deviceId;
    if (!used || !m_room || phase() != VoicePhase::Connected || !microphoneOn())
        co_return;
    QPointer self(this);
    QList<MediaDevice> devices;
    try {
        devices = co_await m_room->devices();
    } catch (const std::exception &failure) {
        qCDebug(lcVoice).noquote() << "devices:" << failure.what();
        co_return;
    }
    // The list took time to arrive; a call or microphone that ended meanwhile has no device to
    // miss.
    if (!self || m_disposed || phase() != VoicePhase::Connected || !microphoneOn())
        co_return;
    const bool there = std::any_of(devices.cbegin(), devices.cend(), [&](const MediaDevice &device) {
        return device.kind == QStringLiteral("audioinput") && device.deviceId == *used;
    });
    // List changes can come in bursts, so a loss already shown is not announced again.
    if (there || m_issue == VoiceIssue::Device)
        co_return;
    qCDebug(lcVoice).noquote() << "microphone " + *used + ": the device went away";
    m_issue = VoiceIssue::Device;
    changeStep();
}

} // namespace tarvolin
