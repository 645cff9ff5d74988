/*
 * Lets the user start and stop a microphone check and shows its state. The button acts on the
 * MicCheck object and changes nothing on screen itself; the check's changed signal leads to
 * refresh(), which derives the button text, bar, sentence, link and error from the check's current
 * state. No copy of that state is kept here, so the parts cannot disagree with each other.
 */
#include "ui/voice_settings/mic_check_section.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/voice_settings/sensitivity_meter.h"
#include "ui/voice_settings/voice_settings_metrics.h"
#include "ui/voice_settings/windows_mic_text.h"
#include "voice/mic_check.h"
#include "voice/voice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// An empty optional equals no issue, so without an issue this is false.
bool needsSettings(const std::optional<VoiceIssue> &issue)
{
    return issue == VoiceIssue::MicBlocked || issue == VoiceIssue::Microphone;
}

// An issue with a sentence of its own wins over the running state. Any other issue falls through
// to the sentence for a running or idle check.
QString sentenceOf(const MicCheck &check, const std::optional<QString> &consent)
{
    const L10n &l10n = L10n::of();
    if (needsSettings(check.issue()))
        return windowsMicText(l10n, consent);
    if (check.issue() == VoiceIssue::MicMissing)
        return l10n.issueMicMissing();
    if (check.issue() == VoiceIssue::MicBusy)
        return l10n.issueMicBusy();
    return check.running() ? l10n.speakThisIsHowOthersHearYou() : l10n.pressAndSaySomething();
}

} // namespace

// The check is a child of this widget and ends with it. The voice is held by reference and must
// outlive the section.
MicCheckSection::MicCheckSection(Voice &voice, std::function<void()> listDevices, QWidget *parent)
    : QWidget(parent), m_voice(voice), m_check(new MicCheck(voice, std::move(listDevices), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(smallGap);

    auto *row = new QHBoxLayout;
    row->setSpacing(gap);
    m_button = new QPushButton(this);
    setLook(m_button, looks::outlined);
    // The choice is made from the check's state at the moment of the click, not from the button's
    // text.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_check->running())
            m_check->stop();
        else
            m_check->start();
    });
    row->addWidget(m_button);
    m_bar = new SensitivityMeter(voice_settings_metrics::checkBarHeight, this);
    m_bar->setAccessibleName(L10n::of().microphoneLevel());
    row->addWidget(m_bar, 1);
    column->addLayout(row);

    m_sentence = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
    column->addWidget(m_sentence);
    // Elsewhere m_link stays null, which refresh() has to test for.
    if (MicSettingsLink::hasSettings()) {
        m_link = new MicSettingsLink(this);
        column->addWidget(m_link, 0, Qt::AlignLeft);
    }
    m_error = settingsLabel(QString(), note, &TarvolinPalette::textMuted, this);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Caps the height at a fixed number of text lines, so that a long system message cannot
    // stretch the page.
    m_error->setMaximumHeight(m_error->fontMetrics().lineSpacing()
                              * voice_settings_metrics::checkErrorLines);
    column->addWidget(m_error);

    connect(m_check, &MicCheck::changed, this, &MicCheckSection::refresh);
    refresh();
}

// Defined here because the header merely declares ThemedLabel; turning it into a QLabel pointer
// needs the full type.
QLabel *MicCheckSection::sentence() const
{
    return m_sentence;
}

void MicCheckSection::refresh()
{
    const L10n &l10n = L10n::of();
    const MicCheck &check = *m_check;
    m_button->setText(check.running() ? l10n.stopTheCheck() : l10n.checkTheMicrophone());
    // The level is a share, so 0.42 reads as "42%". checkFills() limits the bar to its track,
    // while the text takes the level as it is.
    m_bar->showFills(checkFills(check.level()),
                     QString::number(std::lround(check.level() * 100)) + u'%');
    m_sentence->setText(sentenceOf(check, m_voice.consent()));
    m_sentence->setColourSlot(check.issue() ? &TarvolinPalette::danger : &TarvolinPalette::textSecondary);
    if (m_link)
        m_link->setVisible(needsSettings(check.issue()));
    // An issue without error text hides the label, and old text is cleared along with it.
    const bool showError = check.issue() && !check.errorText().isEmpty();
    m_error->setText(showError ? check.errorText() : QString());
    m_error->setVisible(showError);
}

} // namespace tarvolin
