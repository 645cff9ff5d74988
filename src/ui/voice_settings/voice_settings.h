// VoiceSettings: the page "Voice" of the account settings: the microphone and the speakers, the
// microphone report, how the microphone turns on and its push-to-talk key, noise suppression,
// input sensitivity, echo cancellation and automatic gain, and the soundboard's sounds. Devices
// and the talk key are stored at once; everything else waits for the page's Save.
#pragma once

#include "api/task_scope.h"
#include "state/preferences/denoise.h"
#include "state/preferences/preferences.h"
#include "voice/media_room.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace tarvolin {

class DevicePicker;
class MicCheckSection;
class SegmentsFrame;
class SensitivitySection;
class SettingRow;
class TalkKey;
class ThemedLabel;
class ToggleSwitch;
class Voice;

class VoiceSettings : public QWidget
{
    Q_OBJECT

public:
    static const QString kPushToTalkKey;
    static const QString kDenoiseKey;
    static const QString kHearSoundsKey;
    static const QString kSoundsVolumeKey;

    explicit VoiceSettings(Voice &voice, QWidget *parent = nullptr);

    // The pending edits, each with the saver the page's Save runs.
    void choosePushToTalk(bool on);
    void chooseDenoise(DenoiseMode mode);
    void chooseEcho(bool on);
    void chooseGain(bool on);
    void chooseHearSounds(bool on);
    void chooseSoundsVolume(double volume);
    // Puts the microphone report on the clipboard; one at a time.
    void copyReport();

    // The shown values: the pending edits, else the stored ones.
    bool shownPushToTalk() const;
    DenoiseMode shownDenoise() const;
    bool shownEcho() const;
    bool shownGain() const;
    bool shownHearSounds() const;
    double shownSoundsVolume() const;

    DevicePicker *microphones() const { return m_microphones; }
    DevicePicker *speakers() const { return m_speakers; }
    MicCheckSection *micCheck() const { return m_micCheck; }
    QPushButton *reportButton() const { return m_reportButton; }
    QString reportStatus() const;
    SegmentsFrame *talkModes() const { return m_talkModes; }
    QLabel *talkModeHint() const;
    TalkKey *talkKey() const { return m_talkKey; }
    SegmentsFrame *denoiseModes() const { return m_denoiseModes; }
    QLabel *denoiseHint() const;
    // None while push to talk is the stored mode.
    SensitivitySection *sensitivity() const;
    ToggleSwitch *echoSwitch() const { return m_echo; }
    ToggleSwitch *gainSwitch() const { return m_gain; }
    ToggleSwitch *hearSoundsSwitch() const { return m_hearSounds; }
    QSlider *soundsVolume() const { return m_volume; }
    SettingRow *soundsVolumeRow() const { return m_volumeRow; }

private:
    void build();
    void refresh();
    void refreshSensitivity();
    void listDevices();
    QCoro::Task<> list();
    QCoro::Task<> copy();
    // Echo cancellation or automatic gain, whose pending edit is keyed by its title.
    void chooseProcessing(const QString &key, bool on, bool stored,
                          std::optional<bool> Preferences::Processing::*field);

    Voice &m_voice;
    Preferences &m_preferences;
    QList<MediaDevice> m_inputs;
    QList<MediaDevice> m_outputs;
    bool m_copying = false;

    DevicePicker *m_microphones = nullptr;
    DevicePicker *m_speakers = nullptr;
    MicCheckSection *m_micCheck = nullptr;
    QPushButton *m_reportButton = nullptr;
    ThemedLabel *m_reportStatus = nullptr;
    SegmentsFrame *m_talkModes = nullptr;
    ThemedLabel *m_talkModeHint = nullptr;
    TalkKey *m_talkKey = nullptr;
    SegmentsFrame *m_denoiseModes = nullptr;
    ThemedLabel *m_denoiseHint = nullptr;
    QVBoxLayout *m_sensitivityPlace = nullptr;
    QPointer<SensitivitySection> m_sensitivity;
    ToggleSwitch *m_echo = nullptr;
    ToggleSwitch *m_gain = nullptr;
    ToggleSwitch *m_hearSounds = nullptr;
    SettingRow *m_volumeRow = nullptr;
    QLabel *m_volumeText = nullptr;
    QSlider *m_volume = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
