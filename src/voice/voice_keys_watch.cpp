// Voice: the bindings the host watches while another program is in front.
#include "voice/voice.h"

#include "state/keys/voice_keys_hook.h"
#include "state/preferences/preferences.h"

#include <QStringList>

namespace tarvolin {

void Voice::watchKeys(VoiceKeysHook &keys)
{
    m_keys = &keys;
    connect(&prefs(), &Preferences::changed, this, &Voice::sendKeys);
    sendKeys();
}

void Voice::sendKeys()
{
    if (m_context.isDisposed() || !m_keys)
        return;
    // With keys everywhere off the host gets an empty set, which replaces the bindings sent
    // before.
    const QMap<VoiceKey, Hotkey> bindings =
        prefs().keysEverywhere() ? prefs().voiceKeys() : QMap<VoiceKey, Hotkey>();
    // The preferences signal comes for other settings too, so the bindings are boiled down to one
    // text and compared with the last one sent. QMap iterates in key order, so equal bindings give
    // equal text.
    QStringList signature;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        signature.append(nameOf(it.key()) + u'=' + it.value().encode());
    const QString joined = signature.join(u',');
    if (m_keysSent == joined)
        return;
    // Stored before the task starts, so that another change signal with the same bindings does not
    // start a second one.
    m_keysSent = joined;
    m_context.tasks().start([&] { return m_keys->watch(bindings); }, QStringLiteral("voice: keys"));
}

} // namespace tarvolin
