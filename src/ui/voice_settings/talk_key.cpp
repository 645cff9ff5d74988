/*
 * Shows the push-to-talk key and lets the user press a new one. The button starts the listening of
 * KeyCatcher, which delivers one key press to caught(); the key is stored in the preferences,
 * whose change signal leads back to refresh(). The text, its colour and the cap are derived there
 * from the listening state and the stored key.
 */
#include "ui/voice_settings/talk_key.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/common/keycap.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/voice_settings/voice_settings_metrics.h"
#include "voice/key_stroke.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace tarvolin {

TalkKey::TalkKey(Preferences &preferences, QWidget *parent)
    : KeyCatcher(parent), m_preferences(preferences)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, settings_metrics::rowPaddingY, 0, settings_metrics::rowPaddingY);
    row->setSpacing(settings_metrics::gap);
    m_text = settingsLabel(QString(), settings_metrics::rowTitle, &TarvolinPalette::text, this);
    // Keeps the text on one line, with the cap right beside it.
    m_text->setWordWrap(false);
    row->addWidget(m_text);
    m_cap = new Keycap(QString(), true, this);
    row->addWidget(m_cap);
    row->addStretch(1);
    m_choose = new QPushButton(L10n::of().choose(), this);
    setLook(m_choose, looks::outlined);
    row->addWidget(m_choose);
    connect(m_choose, &QPushButton::clicked, this, &TalkKey::start);
    connect(&m_preferences, &Preferences::changed, this, &TalkKey::refresh);
    refresh();
}

QString TalkKey::text() const
{
    return m_text->text();
}

void TalkKey::caught(const QKeyEvent &event)
{
    // Esc leaves the stored key alone. Either way the listening ends, so one press is all that is
    // taken.
    if (event.key() != Qt::Key_Escape)
        m_preferences.setPushToTalk(true, Hotkey::pressed(keyStrokeOf(event), true));
    stop();
}

void TalkKey::refresh()
{
    const L10n &l10n = L10n::of();
    const std::optional<Hotkey> key = m_preferences.talkKey();
    // The cap needs a key with a label and gives way to the prompt while listening.
    m_cap->setVisible(!isListening() && key && !key->label.isEmpty());
    if (isListening()) {
        m_text->setText(l10n.pressAKeyEscCancels());
        // Listening comes first, even when a key is stored. A key with an empty label is treated
        // like no key, as there would be nothing to put on the cap.
        m_text->setColourSlot(&TarvolinPalette::accentText);
    } else if (!key || key->label.isEmpty()) {
        m_text->setText(l10n.noKeyChosen());
        m_text->setColourSlot(&TarvolinPalette::warning);
    } else {
        m_text->setText(l10n.pushToTalkKey());
        m_text->setColourSlot(&TarvolinPalette::text);
        m_cap->setLabel(key->label);
    }
}

} // namespace tarvolin
