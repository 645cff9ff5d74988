// SensitivitySection: the input sensitivity of the voice settings: the automatic voice gate or a
// manual threshold, both pending edits of the page, over the host denoiser's live level, asked
// every 80 ms for as long as the section lives.
#pragma once

#include "voice/denoise_native.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QSlider;

namespace tarvolin {

class Preferences;
class SensitivityMeter;
class SettingRow;
class ThemedLabel;
class ToggleSwitch;
class VoiceLevelPoll;

class SensitivitySection : public QWidget
{
    Q_OBJECT

public:
    static const QString kAutoKey;
    static const QString kThresholdKey;

    // Without `denoise` no level is ever known.
    SensitivitySection(Preferences &preferences, std::shared_ptr<const Denoise> denoise,
                       QWidget *parent = nullptr);

    // What the section shows: the pending edits of the page, else the stored values.
    bool shownAutomatic() const;
    double shownThreshold() const;
    // The threshold's text, "Threshold: −50 dB".
    static QString thresholdText(double threshold);

    void chooseAutomatic(bool on);
    void chooseThreshold(int db);
    // Shows a level as if the host had told it.
    void showLevel(const std::optional<VoiceLevel> &level);

    ToggleSwitch *automaticSwitch() const { return m_automatic; }
    SettingRow *automaticRow() const { return m_automaticRow; }
    SensitivityMeter *meter() const { return m_meter; }
    QSlider *slider() const { return m_slider; }
    QLabel *sliderLabel() const;
    QLabel *line() const;

private:
    void refresh();

    Preferences &m_preferences;
    VoiceLevelPoll *m_poll = nullptr;
    std::optional<VoiceLevel> m_level;
    SettingRow *m_automaticRow;
    ToggleSwitch *m_automatic;
    SensitivityMeter *m_meter;
    QWidget *m_manual;
    ThemedLabel *m_sliderLabel;
    QSlider *m_slider;
    ThemedLabel *m_line;
};

} // namespace tarvolin
