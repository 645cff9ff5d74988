/*
 * Edits the voice gate's mode and threshold while showing the live level against them. The switch
 * and the slider report to the choose methods, which hand the value to Drafts under its key and
 * then call refresh(). Stored changes, draft changes and polled levels end in refresh() as well,
 * which redraws everything from the shown values and the last level.
 */
#include "ui/voice_settings/sensitivity_section.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"
#include "ui/voice_settings/sensitivity_meter.h"
#include "ui/voice_settings/voice_settings_metrics.h"
#include "voice/voice_level_poll.h"

#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolin {

using namespace settings_metrics;

// These keys tie an edit to its reading: the choose methods write under them and the shown methods
// look them up, so both sides must use the same one.
const QString SensitivitySection::kAutoKey = QStringLiteral("sensitivityAuto");
const QString SensitivitySection::kThresholdKey = QStringLiteral("sensitivity");

// The children are made before refresh() runs, because it uses them all unchecked.
SensitivitySection::SensitivitySection(Preferences &preferences, std::shared_ptr<const Denoise> denoise,
                                       QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(settingsLabel(l10n.inputSensitivity(), heading, &TarvolinPalette::text, this));
    m_automatic = new ToggleSwitch(false, l10n.determineAutomatically());
    connect(m_automatic, &ToggleSwitch::clicked, this, &SensitivitySection::chooseAutomatic);
    m_automaticRow = new SettingRow(l10n.determineAutomatically(), QString(), m_automatic, this);
    column->addWidget(m_automaticRow);
    m_meter = new SensitivityMeter(voice_settings_metrics::meterHeight, this);
    column->addWidget(m_meter);
    column->addSpacing(gap);

    m_manual = new QWidget(this);
    auto *manual = new QVBoxLayout(m_manual);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(smallGap);
    m_sliderLabel = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, m_manual);
    manual->addWidget(m_sliderLabel);
    m_slider = new QSlider(Qt::Horizontal, m_manual);
    // The range is set before valueChanged is connected. Setting it can move the slider's value,
    // which would otherwise count as the user's choice and call refresh() before m_line exists.
    m_slider->setRange(voice_settings_metrics::thresholdLowest, voice_settings_metrics::thresholdHighest);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(voice_settings_metrics::thresholdPageStep);
    connect(m_slider, &QSlider::valueChanged, this, &SensitivitySection::chooseThreshold);
    manual->addWidget(m_slider);
    column->addWidget(m_manual);

    m_line = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
    column->addWidget(m_line);
    column->addSpacing(largeGap);

    // Without a denoiser there is no poll, and m_level stays empty unless showLevel() is called
    // from outside.
    if (denoise) {
        m_poll = new VoiceLevelPoll(std::move(denoise), this);
        connect(m_poll, &VoiceLevelPoll::polled, this, [this] { showLevel(m_poll->level()); });
    }
    connect(&m_preferences, &Preferences::changed, this, &SensitivitySection::refresh);
    // Drafts are optional: where the parent has none, the stored preferences alone drive the
    // refresh.
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &SensitivitySection::refresh);
    refresh();
}

bool SensitivitySection::shownAutomatic() const
{
    return Drafts::shown(this, kAutoKey, m_preferences.sensitivityAuto());
}

double SensitivitySection::shownThreshold() const
{
    return Drafts::shown(this, kThresholdKey, m_preferences.sensitivity());
}

QString SensitivitySection::thresholdText(double threshold)
{
    // Rounded to whole decibels like the slider, so −49.6 reads as −50.
    return L10n::of().thresholdDb(QString::number(std::lround(threshold)));
}

QLabel *SensitivitySection::sliderLabel() const
{
    return m_sliderLabel;
}

// Like sliderLabel(), defined here because the conversion to QLabel needs the full type of
// ThemedLabel.
QLabel *SensitivitySection::line() const
{
    return m_line;
}

void SensitivitySection::chooseAutomatic(bool on)
{
    // The setter handed to Drafts captures the preferences and not this section, so it does not
    // depend on the section still being there; the preferences must outlive it.
    Preferences &preferences = m_preferences;
    Drafts::changeSetting<bool>(
        this, kAutoKey, on,
        [&preferences](bool value) { preferences.setSensitivity({.automatic = value}); },
        preferences.sensitivityAuto());
    refresh();
}

void SensitivitySection::chooseThreshold(int db)
{
    Preferences &preferences = m_preferences;
    // The slider gives whole decibels, but the setting is a double, and the draft must have the
    // type that shownThreshold() reads back.
    Drafts::changeSetting<double>(
        this, kThresholdKey, double(db),
        [&preferences](double value) { preferences.setSensitivity({.db = value}); },
        preferences.sensitivity());
    refresh();
}

void SensitivitySection::showLevel(const std::optional<VoiceLevel> &level)
{
    // Kept, so that a refresh caused by a setting can draw the last known level against the new
    // threshold.
    m_level = level;
    refresh();
}

void SensitivitySection::refresh()
{
    const L10n &l10n = L10n::of();
    const bool automatic = shownAutomatic();
    const double threshold = shownThreshold();
    m_automatic->setChecked(automatic);
    m_automaticRow->setSubtitle(automatic ? l10n.sensitivityAutoHint() : l10n.sensitivityManualHint());
    m_meter->showLevel(m_level, threshold, automatic);
    // The slider is hidden in automatic mode but still updated below, so it stands at the right
    // value when manual mode returns.
    m_manual->setVisible(!automatic);
    const QString thresholdLine = thresholdText(threshold);
    m_sliderLabel->setText(thresholdLine);
    {
        // Moving the slider from code must not look like the user's choice. Unblocked, a threshold
        // of −47.6 would be rounded to −48, sent to chooseThreshold() and recorded as an edit
        // nobody made. The block ends with these braces.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::lround(threshold)));
    }
    m_slider->setAccessibleName(l10n.inputSensitivity());
    m_slider->setAccessibleDescription(thresholdLine);
    // Without a level the line explains when one appears; with a level it is empty in automatic
    // mode and gives the threshold in manual mode.
    m_line->setText(!m_level ? l10n.levelShowsDuringCheck() : automatic ? QString() : thresholdLine);
}

} // namespace tarvolin
