/*
 * Holds two forms of the microphone control in one layout and shows one at a time, chosen by the
 * push-to-talk preference. The voice signals, the preferences and a theme change all lead to
 * refresh(), which reads the whole state again instead of tracking what changed. Pressing the
 * button starts the toggle through Voice::run, and the look follows when a signal comes back.
 */
#include "ui/voice/mic_button.h"

#include "ui/voice/panel_button.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/icon.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"
#include "voice/voice.h"

#include <QHBoxLayout>

namespace tarvolin {

MicButton::MicButton(Voice &voice, int size, bool filled, QWidget *parent)
    : QWidget(parent), m_voice(voice), m_filled(filled),
      m_button(new PanelButton(QStringLiteral("mic"), {}, {}, nullptr, nullptr, size, this)),
      m_talk(new QWidget(this)),
      m_talkIcon(new TarvolinIcon(QStringLiteral("mic"), voice_metrics::panelIcon, m_talk))
{
    // Taken from the button, whose size may differ from `size` on touch platforms, so switching
    // forms keeps the control's width.
    const int side = m_button->sizeHint().width();
    m_talk->setFixedSize(side, side);
    auto *talkLayout = new QHBoxLayout(m_talk);
    talkLayout->setContentsMargins(0, 0, 0, 0);
    talkLayout->addWidget(m_talkIcon, 0, Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_talk);
    connect(&voice, &VoiceEngine::phaseChanged, this, &MicButton::refresh);
    connect(&voice, &VoiceEngine::selfChanged, this, &MicButton::refresh);
    connect(&voice, &VoiceEngine::modeSwitched, this, &MicButton::refresh);
    connect(&voice.prefs(), &Preferences::changed, this, &MicButton::refresh);
    refresh();
}

bool MicButton::canPress() const
{
    // Phases other than Joining and Leaving pass, Idle among them, so the microphone can be
    // switched outside a call.
    const VoicePhase phase = m_voice.phase();
    return !m_voice.busy() && m_voice.canSpeak() && phase != VoicePhase::Joining
           && phase != VoicePhase::Leaving;
}

void MicButton::refresh()
{
    const L10n &l10n = L10n::of();
    const bool on = m_voice.microphoneOn();
    const bool pushToTalk = m_voice.prefs().pushToTalk();
    m_button->setVisible(!pushToTalk);
    m_talk->setVisible(pushToTalk);
    if (pushToTalk) {
        const std::optional<Hotkey> key = m_voice.prefs().talkKey();
        const QString tooltip = l10n.pushToTalkHold() + (key ? key->spoken() : QStringLiteral("…"));
        m_talk->setToolTip(plainToolTip(tooltip));
        m_talk->setAccessibleName(tooltip);
        const TarvolinPalette &palette = voicePaletteOf(this);
        m_talkIcon->setName(on ? QStringLiteral("mic") : QStringLiteral("mic-off"));
        m_talkIcon->setColour(on ? palette.successText : palette.textMuted);
        // The hidden button keeps its old look and action; the refresh that shows it again sets
        // both.
        return;
    }
    m_button->setIconName(on ? QStringLiteral("mic") : QStringLiteral("mic-off"));
    m_button->setTooltip(on ? l10n.turnMicrophoneOff() : l10n.turnMicrophoneOn());
    m_button->setColors(on ? nullptr : &TarvolinPalette::danger,
                        !on && m_filled ? &TarvolinPalette::dangerSoft : nullptr);
    if (!canPress()) {
        // An empty action also disables the button and greys its icon.
        m_button->setOnPressed({});
        return;
    }
    // The action holds the Voice and not this widget, so a toggle still running does not depend on
    // the button's life.
    Voice *voice = &m_voice;
    m_button->setOnPressed([voice] {
        voice->run([voice] { return voice->toggleMicrophone(); }, QStringLiteral("voice: microphone button"));
    });
}

void MicButton::changeEvent(QEvent *event)
{
    // The talk icon was given a plain colour from the old palette, so a repaint alone would keep
    // it.
    if (isThemeChange(event))
        refresh();
    QWidget::changeEvent(event);
}

} // namespace tarvolin
