// Preferences: voice processing, hotkeys, sounds, volumes and games.
#include "state/preferences/preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace tarvolin {

namespace {

// Each action has its own store key, so one binding can be written or deleted without touching the
// others.
QString keyName(VoiceKey action)
{
    return setting::voiceKeyPrefix.name + nameOf(action);
}

// The stored form of a binding: its label counts, so a relabelled key is a change.
std::optional<QString> encoded(const std::optional<Hotkey> &hotkey)
{
    return hotkey ? std::optional(hotkey->encode()) : std::nullopt;
}

} // namespace

// A field that is not given is replaced by its own current value, which counts as no change. All
// three values are in memory before the first write, and only the last write may notify, so
// listeners get one signal and see the complete new state.
void Preferences::setProcessing(const Processing &given)
{
    bool changed = replace(m_denoise, given.noise.value_or(m_denoise));
    // replace() has to stand left of the ||. The other way round, an earlier change would
    // short-circuit the expression and this value would never be assigned.
    changed = replace(m_echo, given.echo.value_or(m_echo)) || changed;
    changed = replace(m_gain, given.gain.value_or(m_gain)) || changed;
    set(setting::denoise.name, nameOf(m_denoise), false);
    writeFlag(setting::echo, m_echo, false);
    writeFlag(setting::gain, m_gain, changed);
}

// Follows the pattern of setProcessing(): both members are set first, and the single notification
// goes out with the second write.
void Preferences::setSensitivity(const Sensitivity &given)
{
    bool changed = replace(m_sensitivityAuto, given.automatic.value_or(m_sensitivityAuto));
    changed = replace(m_sensitivity, given.db.value_or(m_sensitivity)) || changed;
    writeFlag(setting::sensitivityAuto, m_sensitivityAuto, false);
    writeNumber(setting::sensitivity, m_sensitivity, changed);
}

void Preferences::setPushToTalk(bool on, const std::optional<Hotkey> &key)
{
    bool changed = false;
    if (key) {
        // Compared before setVoiceKey() overwrites the old binding; afterwards both sides would be
        // equal. The silent rebinding is then announced by the write of the switch below.
        changed = encoded(talkKey()) != encoded(key);
        setVoiceKey(VoiceKey::Talk, key, false);
    }
    changed = replace(m_pushToTalk, on) || changed;
    writeFlag(setting::pushToTalk, on, changed);
}

// Returns early when both values are the same, so an unchanged state causes no store writes.
void Preferences::setVoiceButtons(bool micOn, bool deafened)
{
    if (micOn == m_micOn && deafened == m_deafened)
        return;
    m_micOn = micOn;
    m_deafened = deafened;
    writeFlag(setting::micOn, micOn, false);
    writeFlag(setting::deafened, deafened, false);
}

std::optional<Hotkey> Preferences::talkKey() const
{
    const auto it = m_voiceKeys.constFind(VoiceKey::Talk);
    return it == m_voiceKeys.cend() ? std::nullopt : std::optional(*it);
}

// Changes the map completely before the notifying set() at the end. If Talk takes keys held by
// another action, that action's binding is erased and its store key deleted silently, then Talk is
// stored and changed() goes out once.
std::optional<VoiceKey> Preferences::setVoiceKey(VoiceKey action,
                                                 const std::optional<Hotkey> &hotkey, bool notify)
{
    const auto bound = m_voiceKeys.constFind(action);
    // Kept as encoded text because the map changes below, after which the iterator no longer gives
    // the old binding.
    const std::optional<QString> before =
        bound == m_voiceKeys.cend() ? std::nullopt : std::optional(bound->encode());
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
    // Runs on unbinding as well, so the older key does not stay behind in the store.
    if (action == VoiceKey::Talk)
        set(setting::legacyTalkKey.name, std::nullopt, false);   // the older form gives way
    const std::optional<QString> after = encoded(hotkey);
    set(keyName(action), after, notify && (lost || before != after));
    return lost;
}

// The list holds only exceptions to the defaults, which are on for every group but TalkKey. A
// listed TalkKey is therefore on and an unlisted one off, while any other group is off when
// listed.
bool Preferences::soundsOn(SoundGroup group) const
{
    const bool byDefault = group != SoundGroup::TalkKey;
    return m_sounds.contains(nameOf(group)) ? !byDefault : byDefault;
}

void Preferences::setSounds(SoundGroup group, bool on)
{
    if (soundsOn(group) == on)
        return;
    const QString name = nameOf(group);
    // The group's state is known to differ from the wanted one here, so flipping its membership in
    // the list is enough for both directions.
    if (!m_sounds.removeOne(name))
        m_sounds.append(name);
    setNames(setting::sounds, m_sounds, true);
}

void Preferences::setSoundsVolume(double volume)
{
    // A volume outside the setting's range is pulled to the nearer end, not refused.
    setNumber(setting::soundsVolume, m_soundsVolume,
              std::clamp(volume, setting::soundsVolume.low, setting::soundsVolume.high));
}

void Preferences::setSoundsMuted(const QString &accountId, bool muted)
{
    // The unmuting branch already removes the id while working out the answer; the muting branch
    // only looks, and the id is appended below. An id muted twice is thus listed once.
    const bool changed = muted ? !m_soundsMuted.contains(accountId)
                               : m_soundsMuted.removeAll(accountId) > 0;
    if (changed && muted)
        m_soundsMuted.append(accountId);
    setNames(setting::soundsMuted, m_soundsMuted, changed);
}

// An account without an entry plays at 1.0, which is why setVolume() need not store that value.
double Preferences::volumeOf(const QString &accountId) const
{
    return m_volumes.value(accountId, 1.0);
}

void Preferences::setVolume(const QString &accountId, double volume)
{
    bool changed = false;
    // A volume this close to 1.0 drops the entry, so the map holds only real deviations. Setting
    // 1.01 makes volumeOf() return 1.0, while 1.5 is kept as given.
    if (isNear(volume, 1.0, 0.02)) {
        changed = m_volumes.remove(accountId);
    } else {
        const auto kept = m_volumes.constFind(accountId);
        // Must be worked out before the insert, which overwrites the old value and may invalidate
        // the iterator.
        changed = kept == m_volumes.cend() || *kept != volume;
        m_volumes.insert(accountId, volume);
    }
    // All volumes share one store key, so the whole map is written again for each change.
    QJsonObject object;
    for (auto it = m_volumes.cbegin(); it != m_volumes.cend(); ++it)
        object.insert(it.key(), it.value());
    setJson(setting::volumes, QJsonDocument(object), object.isEmpty(), changed);
}

void Preferences::setGameHidden(const QString &name, bool hidden)
{
    // As in setSoundsMuted(), only the showing branch alters the list here. Hiding a game again
    // keeps its earlier place in the order.
    const bool changed = hidden ? !m_hiddenGames.contains(name)
                                : m_hiddenGames.removeAll(name) > 0;
    if (changed && hidden)
        m_hiddenGames.append(name);
    setJson(setting::hiddenGames, QJsonDocument(QJsonArray::fromStringList(m_hiddenGames)),
            m_hiddenGames.isEmpty(), changed);
}

void Preferences::setGameChoice(const QString &executable, const QString &gameId)
{
    const auto chosen = m_gameChoices.constFind(executable);
    const bool changed = chosen == m_gameChoices.cend() || *chosen != gameId;
    m_gameChoices.insert(executable, gameId);
    QJsonObject object;
    for (auto it = m_gameChoices.cbegin(); it != m_gameChoices.cend(); ++it)
        object.insert(it.key(), it.value());
    // The insert above means the object has at least one entry, so the empty flag is a constant
    // false.
    setJson(setting::gameChoices, QJsonDocument(object), false, changed);
}

} // namespace tarvolin
