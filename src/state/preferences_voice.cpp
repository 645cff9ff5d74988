// Preferences: voice processing, hotkeys, sounds, volumes and games.
#include "state/preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// The setting name under which the hotkey of one action is stored.
QString keyName(VoiceKey action)
{
    return "key." + nameOf(action);
}

} // namespace

void Preferences::setProcessing(const Processing &given)
{
    // A field that was not given keeps its current value, yet all three are stored again. The
    // earlier writes pass false for notify and leave the announcement to the last one.
    m_denoise = given.noise.value_or(m_denoise);
    m_echo = given.echo.value_or(m_echo);
    m_gain = given.gain.value_or(m_gain);
    set("denoise", nameOf(m_denoise), false);
    setFlag("echo", m_echo, true, false);
    setFlag("gain", m_gain, true);
}

void Preferences::setSensitivity(const Sensitivity &given)
{
    m_sensitivityAuto = given.automatic.value_or(m_sensitivityAuto);
    m_sensitivity = given.db.value_or(m_sensitivity);
    setFlag("sensitivityAuto", m_sensitivityAuto, true, false);
    set("sensitivity", decimal(m_sensitivity, 1));
}

void Preferences::setPushToTalk(bool on, const std::optional<Hotkey> &key)
{
    // Without a key the present Talk binding stays; it is not cleared. The binding is stored
    // quietly because the write of "ptt" follows.
    if (key)
        setVoiceKey(VoiceKey::Talk, key, false);
    m_pushToTalk = on;
    setFlag("ptt", on, false);
}

void Preferences::setVoiceButtons(bool micOn, bool deafened)
{
    // A repeated state costs no writes to the store.
    if (micOn == m_micOn && deafened == m_deafened)
        return;
    m_micOn = micOn;
    m_deafened = deafened;
    setFlag("micOn", micOn, false, false);
    setFlag("deafened", deafened, false, false);
}

std::optional<Hotkey> Preferences::talkKey() const
{
    const auto it = m_voiceKeys.constFind(VoiceKey::Talk);
    return it == m_voiceKeys.cend() ? std::nullopt : std::optional(*it);
}

// Binds the action to the hotkey, or unbinds it when none is given, and returns the action that
// lost the combination, if one did. If Talk holds a combination and another action is given the
// same one, Talk leaves the map, its stored key is cleared quietly, and Talk is returned.
std::optional<VoiceKey> Preferences::setVoiceKey(VoiceKey action,
                                                 const std::optional<Hotkey> &hotkey, bool notify)
{
    std::optional<VoiceKey> lost;
    if (hotkey) {
        // One combination drives one action: the first other action bound to it lets it go.
        for (const VoiceKey other : kVoiceKeys) {
            const auto it = m_voiceKeys.constFind(other);
            if (other == action || it == m_voiceKeys.cend() || !(*it == *hotkey))
                continue;
            lost = other;
            m_voiceKeys.erase(it);
            set(keyName(other), std::nullopt, false);
            break;
        }
        m_voiceKeys.insert(action, *hotkey);
    } else {
        m_voiceKeys.remove(action);
    }
    if (action == VoiceKey::Talk)
        set("talkKey", std::nullopt, false);   // the older form gives way to any new choice
    set(keyName(action), hotkey ? std::optional(hotkey->encode()) : std::nullopt, notify);
    return lost;
}

bool Preferences::soundsOn(SoundGroup group) const
{
    const bool byDefault = group != SoundGroup::TalkKey;
    // The list names the groups that differ from their default, not those that are on. TalkKey is
    // off by default, so its name in the list means on; for another group the name means off.
    return m_sounds.contains(nameOf(group)) ? !byDefault : byDefault;
}

void Preferences::setSounds(SoundGroup group, bool on)
{
    // Past this check the wanted state is the opposite of the current one, so flipping the name's
    // presence in the list is enough.
    if (soundsOn(group) == on)
        return;
    const QString name = nameOf(group);
    if (!m_sounds.removeOne(name))
        m_sounds.append(name);
    setNames("sounds", m_sounds);
}

void Preferences::setSoundsVolume(double volume)
{
    m_soundsVolume = std::clamp(volume, 0.0, 1.0);
    set("soundsVolume", decimal(m_soundsVolume, 2));
}

void Preferences::setSoundsMuted(const QString &accountId, bool muted)
{
    // An id is added only when it is not yet there, so muting twice leaves one entry.
    if (!muted)
        m_soundsMuted.removeAll(accountId);
    else if (!m_soundsMuted.contains(accountId))
        m_soundsMuted.append(accountId);
    setNames("soundsMuted", m_soundsMuted);
}

double Preferences::volumeOf(const QString &accountId) const
{
    return m_volumes.value(accountId, 1.0);
}

void Preferences::setVolume(const QString &accountId, double volume)
{
    // A volume within 0.02 of normal is not kept: 1.01 removes the entry, and volumeOf then
    // answers 1.0.
    if (isNear(volume, 1.0, 0.02))
        m_volumes.remove(accountId);
    else
        m_volumes.insert(accountId, volume);
    // The stored form is one object for all accounts, so a change to one rebuilds the whole.
    QJsonObject object;
    for (auto it = m_volumes.cbegin(); it != m_volumes.cend(); ++it)
        object.insert(it.key(), it.value());
    setJson("volumes", QJsonDocument(object), object.isEmpty());
}

void Preferences::setGameHidden(const QString &name, bool hidden)
{
    if (!hidden)
        m_hiddenGames.removeAll(name);
    else if (!m_hiddenGames.contains(name))
        m_hiddenGames.append(name);
    setJson("hiddenGames", QJsonDocument(QJsonArray::fromStringList(m_hiddenGames)),
            m_hiddenGames.isEmpty());
}

void Preferences::setGameChoice(const QString &executable, const QString &gameId)
{
    m_gameChoices.insert(executable, gameId);
    QJsonObject object;
    for (auto it = m_gameChoices.cbegin(); it != m_gameChoices.cend(); ++it)
        object.insert(it.key(), it.value());
    // The insert above means there is at least one choice here, so the object cannot be empty as
    // it can in setVolume.
    setJson("gameChoices", QJsonDocument(object), false);
}
