/*
 * A panel button that shows and switches the deafened preference. Its look comes from the
 * preferences and its press handler from the call's phase, so refresh listens to both and sets
 * everything anew each time.
 */
#include "ui/voice/sound_button.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "voice/voice.h"

namespace tarvolin {

SoundButton::SoundButton(Voice &voice, int size, bool filled, QWidget *parent)
    : PanelButton(QStringLiteral("headphones"), {}, {}, nullptr, nullptr, size, parent), m_voice(voice),
      m_filled(filled)
{
    connect(&voice, &VoiceEngine::phaseChanged, this, &SoundButton::refresh);
    connect(&voice.prefs(), &Preferences::changed, this, &SoundButton::refresh);
    refresh();
}

void SoundButton::refresh()
{
    const L10n &l10n = L10n::of();
    const bool deaf = m_voice.prefs().deafened();
    setIconName(deaf ? QStringLiteral("deafen") : QStringLiteral("headphones"));
    setTooltip(deaf ? l10n.undeafen() : l10n.deafen());
    // Without a filled style, deafened changes just the icon's colour.
    setColors(deaf ? &TarvolinPalette::danger : nullptr, deaf && m_filled ? &TarvolinPalette::dangerSoft : nullptr);
    const VoicePhase phase = m_voice.phase();
    // A press does nothing while a join or leave is under way; in the other phases, outside a call
    // too, the switch works.
    if (phase == VoicePhase::Joining || phase == VoicePhase::Leaving) {
        setOnPressed({});
        return;
    }
    Voice *voice = &m_voice;
    setOnPressed([voice] {
        voice->run([voice] { return voice->toggleDeafen(); }, QStringLiteral("voice: deafen button"));
    });
}

} // namespace tarvolin
