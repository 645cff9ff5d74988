/*
 * Plays the soundboard's clips, holding for each account a function that stops its clip, and
 * tracks the user's own sound with a timer. A play message replaces that account's clip, and a
 * stop message ends it. The own sound is set and cleared through one place that restarts the timer
 * and tells of the change, while quiet() drops everything without a signal.
 */
#include "voice/soundboard.h"

#include "api/json_value.h"
#include "api/models/sound_times.h"
#include "state/sounds/sound_address.h"
#include "state/preferences/preferences.h"
#include "voice/voice_logging.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvolin {

Soundboard::Soundboard(Preferences &preferences, ClipPlayer &clips, std::function<qint64()> clock,
                       QObject *parent)
    : QObject(parent), m_preferences(preferences), m_clips(clips), m_clock(std::move(clock))
{
    m_ownTimer.setSingleShot(true);
    connect(&m_ownTimer, &QTimer::timeout, this, &Soundboard::clearOwn);
}

Soundboard::~Soundboard()
{
    quiet();
}

void Soundboard::play(const JsonValue &data, const QString &me)
{
    const QString accountId = data["account_id"].text();
    const QString soundId = data["sound_id"].text();
    const qint64 startMs = soundTimeMs(data["start_ms"]);
    const qint64 endMs = soundTimeMs(data["end_ms"]);
    const double gain = data["gain"].realOr(1);
    const QUrl address(data["url"].text(), QUrl::StrictMode);
    const bool own = accountId == me;
    // Set before the checks below, so the progress of the own sound shows even while deafened,
    // when nothing is played.
    if (own)
        setOwn(OwnSound{m_clock(), soundPartMs(startMs, endMs), soundId});
    if (m_preferences.deafened())
        return;
    // These two settings concern other people's sounds; the own one passes them.
    if (!own
        && (!m_preferences.hearSounds() || m_preferences.soundsMuted().contains(accountId)))
        return;
    // Stopped before the address is looked at, so a refused sound still ends the account's earlier
    // clip.
    stopClip(accountId);
    // The address comes from another member: it is fetched only from the web or this machine.
    if (!isPlayableSoundAddress(address)) {
        qCDebug(lcVoice).noquote() << "soundboard: refused the address of sound" << soundId;
        return;
    }
    m_playing.insert(accountId, m_clips.playPart(startMs, endMs,
                                                 m_preferences.soundsVolume() * gain, address));
}

void Soundboard::stop(const QString &accountId, const QString &me)
{
    stopClip(accountId);
    if (accountId == me)
        clearOwn();
}

void Soundboard::stopClip(const QString &accountId)
{
    // Taking the entry out also makes a second stop harmless: an absent account yields an empty
    // function.
    if (const ClipPlayer::Stop stopPlaying = m_playing.take(accountId))
        stopPlaying();
}

void Soundboard::clearOwn()
{
    setOwn(std::nullopt);
}

void Soundboard::setOwn(std::optional<OwnSound> sound)
{
    m_ownTimer.stop();
    m_mySound = std::move(sound);
    // The length is end minus start as the message gives it, and a negative one counts as 0, which
    // clears the sound at the next turn of the event loop.
    if (m_mySound)
        m_ownTimer.start(std::chrono::milliseconds(std::max<qint64>(m_mySound->ms, 0)));
    Q_EMIT ownChanged();
}

void Soundboard::quiet()
{
    // The table is emptied before the first stop function runs, so the loop goes over a list
    // nobody else can change.
    for (const ClipPlayer::Stop &stopPlaying : std::exchange(m_playing, {}))
        stopPlaying();
    m_ownTimer.stop();
    m_mySound.reset();
}

} // namespace tarvolin
