/*
 * Lays out the voice page once in build(); after that refresh() fills the controls from pending
 * edits and stored preferences. An edit goes to a choose method, which hands Drafts the new value,
 * the stored value and a saver, and ends in refresh(). Changes reported by Preferences or Drafts
 * lead to the same refresh(), so the page also follows edits made elsewhere. Device lists and the
 * microphone report come from coroutines started in m_tasks, which test after a wait that the page
 * still exists. build() has to run first, since refresh() uses the widgets it makes.
 */
#include "ui/voice_settings/voice_settings.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"
#include "ui/voice_settings/device_picker.h"
#include "ui/voice_settings/mic_check_section.h"
#include "ui/voice_settings/sensitivity_section.h"
#include "ui/voice_settings/talk_key.h"
#include "ui/voice_settings/voice_settings_metrics.h"
#include "voice/voice.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolin {

using namespace settings_metrics;

// The names under which pending edits are filed in Drafts. A choose method and its shown method
// must use the same one, or the page would go on showing the stored value after an edit. Echo
// cancellation and automatic gain have no constant, as their localized titles serve as keys.
const QString VoiceSettings::kPushToTalkKey = QStringLiteral("pushToTalk");
const QString VoiceSettings::kDenoiseKey = QStringLiteral("denoise");
const QString VoiceSettings::kHearSoundsKey = QStringLiteral("hearSounds");
const QString VoiceSettings::kSoundsVolumeKey = QStringLiteral("soundsVolume");

namespace {

QString percent(double share)
{
    // Rounded and not cut off: 0.29 * 100 is slightly below 29 in binary, and a plain cast would
    // show 28%.
    return QString::number(std::lround(share * 100)) + u'%';
}

QString denoiseHintOf(DenoiseMode mode)
{
    const L10n &l10n = L10n::of();
    switch (mode) {
    case DenoiseMode::Off:
        return l10n.noiseOffHint();
    case DenoiseMode::Standard:
        return l10n.noiseStandardHint();
    case DenoiseMode::Smart:
        return l10n.noiseSmartHint();
    }
    // Reached only for a value not listed above, which the cast from int in shownDenoise() does
    // not rule out; the hint is then empty.
    return {};
}

} // namespace

VoiceSettings::VoiceSettings(Voice &voice, QWidget *parent)
    : QWidget(parent), m_voice(voice), m_preferences(voice.prefs())
{
    build();
    connect(&m_preferences, &Preferences::changed, this, &VoiceSettings::refresh);
    // Looked up from the parent, and there may be none; outside changes then reach the page
    // through the preferences alone.
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &VoiceSettings::refresh);
    connect(&m_voice, &Voice::devicesChanged, this, &VoiceSettings::listDevices);
    // Fills the page at once, with empty device lists; the request started next ends in another
    // refresh() when the devices are known.
    refresh();
    listDevices();
}

void VoiceSettings::build()
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    const auto heading = [&](const QString &text) {
        body->add(settingsLabel(text, settings_metrics::heading, &TarvolinPalette::text, this));
        body->addSpace(gap);
    };
    // Adds an empty label under the control before it and returns it, so that refresh() or copy()
    // can set its text later.
    const auto hint = [&] {
        body->addSpace(smallGap);
        ThemedLabel *label = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
        body->add(label);
        return label;
    };

    m_microphones = new DevicePicker(l10n.microphone());
    connect(m_microphones, &DevicePicker::chosen, this, [this](const MediaDevice &device) {
        m_tasks.start([&] { return m_voice.switchDevice(AudioDirection::Input, device); },
                      QStringLiteral("voice settings: microphone"));
    });
    body->add(m_microphones);
    body->addSpace(mediumGap);
    m_speakers = new DevicePicker(l10n.speakers());
    connect(m_speakers, &DevicePicker::chosen, this, [this](const MediaDevice &device) {
        m_tasks.start([&] { return m_voice.switchDevice(AudioDirection::Output, device); },
                      QStringLiteral("voice settings: speakers"));
    });
    body->add(m_speakers);
    body->addSpace(largeGap);
    // The section gets listDevices() as a callback, so it can have the contents of both pickers
    // read again.
    m_micCheck = new MicCheckSection(m_voice, [this] { listDevices(); }, this);
    body->add(m_micCheck);
    body->addSpace(largeGap);

    // The report needs the host's microphone channel; without a host there is nothing to copy.
    if (m_voice.microphone().host) {
        body->add(settingsLabel(l10n.copyingChecksMicrophone(), note, &TarvolinPalette::textSecondary, this));
        body->addSpace(gap);
        // This button and m_reportStatus stay null when the block is skipped, so code outside
        // build() has to test them before use.
        m_reportButton = new QPushButton(l10n.copyReport());
        setLook(m_reportButton, looks::outlined);
        connect(m_reportButton, &QPushButton::clicked, this, &VoiceSettings::copyReport);
        auto *buttonRow = new QWidget;
        auto *buttons = new QHBoxLayout(buttonRow);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addWidget(m_reportButton);
        buttons->addStretch(1);
        body->add(buttonRow);
        m_reportStatus = hint();
        m_reportStatus->setVisible(false);
        body->addSpace(largeGap);
    }

    heading(l10n.howTheMicrophoneTurnsOn());
    // Starts with nothing selected; refresh() sets the segment. The callback reads the first entry
    // of the picked set, so it relies on the control reporting at least one.
    m_talkModes = new Segments<bool>({{false, l10n.byVoice()}, {true, l10n.pushToTalkMode()}}, {},
                                     [this](const QSet<bool> &picked) { choosePushToTalk(*picked.begin()); });
    body->add(m_talkModes);
    m_talkModeHint = hint();
    m_talkKey = new TalkKey(m_preferences);
    body->add(m_talkKey);
    body->addSpace(largeGap);

    heading(l10n.noiseSuppression());
    m_denoiseModes = new Segments<DenoiseMode>(
        {{DenoiseMode::Off, l10n.noiseNone()},
         {DenoiseMode::Standard, l10n.noiseStandard()},
         {DenoiseMode::Smart, l10n.noiseSmart()}},
        {}, [this](const QSet<DenoiseMode> &picked) { chooseDenoise(*picked.begin()); });
    body->add(m_denoiseModes);
    m_denoiseHint = hint();
    body->addSpace(largeGap);

    // A holder that marks the section's place in the page: refreshSensitivity() puts the section
    // in and takes it out while the rows around it keep their order.
    auto *sensitivityPlace = new QWidget;
    m_sensitivityPlace = new QVBoxLayout(sensitivityPlace);
    m_sensitivityPlace->setContentsMargins(0, 0, 0, 0);
    body->add(sensitivityPlace);

    heading(l10n.voiceProcessing());
    m_echo = new ToggleSwitch(false, l10n.echoCancellation());
    connect(m_echo, &ToggleSwitch::clicked, this, &VoiceSettings::chooseEcho);
    body->add(new SettingRow(l10n.echoCancellation(), l10n.echoCancellationHint(), m_echo));
    m_gain = new ToggleSwitch(false, l10n.automaticGain());
    connect(m_gain, &ToggleSwitch::clicked, this, &VoiceSettings::chooseGain);
    body->add(new SettingRow(l10n.automaticGain(), l10n.automaticGainHint(), m_gain));
    body->addSpace(largeGap);

    body->add(settingsLabel(l10n.soundboard().toUpper(), smallNote, &TarvolinPalette::textMuted, this));
    m_hearSounds = new ToggleSwitch(false, l10n.hearOthersSounds());
    connect(m_hearSounds, &ToggleSwitch::clicked, this, &VoiceSettings::chooseHearSounds);
    body->add(new SettingRow(l10n.hearOthersSounds(), l10n.hearOthersSoundsHint(), m_hearSounds));
    m_volumeText = settingsLabel(QString(), rowTitle, &TarvolinPalette::text, this);
    m_volumeRow = new SettingRow(l10n.soundVolume(), QString(), m_volumeText);
    body->add(m_volumeRow);
    m_volume = new QSlider(Qt::Horizontal);
    // The slider counts whole steps, not percent: with 20 steps, step 7 reaches
    // chooseSoundsVolume() as 7 / 20 = 0.35.
    m_volume->setRange(0, voice_settings_metrics::volumeSteps);
    m_volume->setPageStep(1);
    m_volume->setAccessibleName(l10n.soundVolume());
    // valueChanged comes for any change of the value, also one made by setValue(), which is why
    // refresh() blocks the slider's signals.
    connect(m_volume, &QSlider::valueChanged, this, [this](int step) {
        chooseSoundsVolume(step / double(voice_settings_metrics::volumeSteps));
    });
    body->add(m_volume);
}

bool VoiceSettings::shownPushToTalk() const
{
    return Drafts::shown(this, kPushToTalkKey, m_preferences.pushToTalk());
}

DenoiseMode VoiceSettings::shownDenoise() const
{
    // Read as an int because chooseDenoise() files the edit as one; the two types have to stay the
    // same.
    return DenoiseMode(Drafts::shown(this, kDenoiseKey, int(m_preferences.denoise())));
}

bool VoiceSettings::shownEcho() const
{
    // The title itself is the key, so this must be the same text that chooseEcho() passes on.
    return Drafts::shown(this, L10n::of().echoCancellation(), m_preferences.echo());
}

bool VoiceSettings::shownGain() const
{
    return Drafts::shown(this, L10n::of().automaticGain(), m_preferences.gain());
}

bool VoiceSettings::shownHearSounds() const
{
    return Drafts::shown(this, kHearSoundsKey, m_preferences.hearSounds());
}

double VoiceSettings::shownSoundsVolume() const
{
    return Drafts::shown(this, kSoundsVolumeKey, m_preferences.soundsVolume());
}

QString VoiceSettings::reportStatus() const
{
    // isVisibleTo() asks whether the label would show if the page did, so the answer does not
    // depend on the page being on screen. Without a report block the label is null and the status
    // is empty.
    return m_reportStatus && m_reportStatus->isVisibleTo(this) ? m_reportStatus->text() : QString();
}

SensitivitySection *VoiceSettings::sensitivity() const
{
    // Defined here because the header only declares SensitivitySection, and the conversion from
    // QPointer needs the full class.
    return m_sensitivity;
}

QLabel *VoiceSettings::talkModeHint() const
{
    // Turning a ThemedLabel into a QLabel needs its full definition, which the header does not
    // have; denoiseHint() is here for the same reason.
    return m_talkModeHint;
}

QLabel *VoiceSettings::denoiseHint() const
{
    return m_denoiseHint;
}

void VoiceSettings::choosePushToTalk(bool on)
{
    Preferences &preferences = m_preferences;
    // The saver holds the preferences and not the page, so running it touches no member of this
    // widget.
    Drafts::changeSetting<bool>(
        this, kPushToTalkKey, on, [&preferences](bool value) { preferences.setPushToTalk(value); },
        preferences.pushToTalk());
    refresh();
}

void VoiceSettings::chooseProcessing(const QString &key, bool on, bool stored,
                                     std::optional<bool> Preferences::Processing::*field)
{
    Preferences &preferences = m_preferences;
    // The saver runs later, at Save, and the engine may be gone by then; the guarded pointer lets
    // it skip the restart.
    QPointer<Voice> voice(&m_voice);
    Drafts::change<bool>(this, key, on,
                         [&preferences, voice, field](bool value) -> QCoro::Task<> {
                             Preferences::Processing change;
                             // The member pointer picks the one option to fill: for chooseEcho()
                             // only change.echo gets a value, and the rest of the struct keeps its
                             // defaults.
                             change.*field = value;
                             preferences.setProcessing(change);
                             // The running microphone takes the new capture options only when
                             // it restarts.
                             if (voice)
                                 co_await voice->restartMicrophone();
                         },
                         stored);
    refresh();
}

void VoiceSettings::chooseDenoise(DenoiseMode mode)
{
    // The steps of chooseProcessing(), repeated because that method takes only bool options. The
    // mode travels through Drafts as an int and becomes a DenoiseMode again in the saver.
    const int stored = int(m_preferences.denoise());
    Preferences &preferences = m_preferences;
    QPointer<Voice> voice(&m_voice);
    Drafts::change<int>(this, kDenoiseKey, int(mode),
                        [&preferences, voice](int value) -> QCoro::Task<> {
                            // Stored before the restart: the other way round the microphone would
                            // come back with the old mode.
                            preferences.setProcessing({.noise = DenoiseMode(value)});
                            if (voice)
                                co_await voice->restartMicrophone();
                        },
                        stored);
    refresh();
}

void VoiceSettings::chooseEcho(bool on)
{
    chooseProcessing(L10n::of().echoCancellation(), on, m_preferences.echo(), &Preferences::Processing::echo);
}

void VoiceSettings::chooseGain(bool on)
{
    chooseProcessing(L10n::of().automaticGain(), on, m_preferences.gain(), &Preferences::Processing::gain);
}

void VoiceSettings::chooseHearSounds(bool on)
{
    Preferences &preferences = m_preferences;
    Drafts::changeSetting<bool>(
        this, kHearSoundsKey, on, [&preferences](bool value) { preferences.setHearSounds(value); },
        preferences.hearSounds());
    refresh();
}

void VoiceSettings::chooseSoundsVolume(double volume)
{
    Preferences &preferences = m_preferences;
    // Compared in whole steps: the stored volume keeps two decimals.
    const double steps = voice_settings_metrics::volumeSteps;
    // A stored 0.33 gives lround(6.6) = 7 and 7 / 20 = 0.35, the very double the slider sends for
    // step 7. Both sides divide a whole number by the same count, so equal steps compare as equal.
    const double stored = std::lround(preferences.soundsVolume() * steps) / steps;
    Drafts::changeSetting<double>(
        this, kSoundsVolumeKey, volume,
        [&preferences](double value) { preferences.setSoundsVolume(value); }, stored);
    refresh();
}

void VoiceSettings::copyReport()
{
    // A second call while a report is being made does nothing, and neither does a call on a page
    // built without the report button.
    if (m_copying || !m_reportButton)
        return;
    m_tasks.start([this] { return copy(); }, QStringLiteral("voice settings: report"));
}

QCoro::Task<> VoiceSettings::copy()
{
    // The report can take longer than the page lives. After the wait, self is tested on success
    // and on failure before any member is touched.
    QPointer self(this);
    m_copying = true;
    // An earlier result is taken away first, so it cannot be read as the outcome of this run.
    m_reportStatus->setVisible(false);
    refresh();
    QString status;
    try {
        const QString report = co_await m_voice.micReport();
        if (!self)
            co_return;
        QGuiApplication::clipboard()->setText(report);
        status = L10n::of().reportCopied();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        status = L10n::of().couldNotCopyTheReport();
    }
    // Success and failure meet here, so the button becomes usable again in both cases.
    m_copying = false;
    m_reportStatus->setText(status);
    m_reportStatus->setVisible(true);
    // Said to screen readers as soon as it shows, wherever the focus is.
    QAccessibleEvent said(m_reportStatus, QAccessible::Alert);
    QAccessible::updateAccessibility(&said);
    refresh();
}

void VoiceSettings::listDevices()
{
    m_tasks.start([this] { return list(); }, QStringLiteral("voice settings: devices"));
}

QCoro::Task<> VoiceSettings::list()
{
    QPointer self(this);
    QList<MediaDevice> devices;
    try {
        devices = co_await m_voice.devices();
    } catch (const std::exception &) {
        co_return;   // the pickers keep the lists they have
    }
    if (!self)
        co_return;
    // Both lists are rebuilt from one answer with no wait in between, so refresh() does not see
    // them half filled. Devices of any other kind are left out.
    m_inputs.clear();
    m_outputs.clear();
    for (const MediaDevice &device : devices) {
        if (device.kind == u"audioinput")
            m_inputs.append(device);
        else if (device.kind == u"audiooutput")
            m_outputs.append(device);
    }
    refresh();
}

void VoiceSettings::refreshSensitivity()
{
    // The section and its level poll live only while voice activity is the stored mode.
    const bool wanted = !m_preferences.pushToTalk();
    // Both branches look at what exists, so repeated refreshes neither add a second section nor
    // rebuild the current one. A pending change of mode has no effect here until it is stored.
    if (wanted && !m_sensitivity) {
        m_sensitivity = new SensitivitySection(m_preferences, m_voice.denoise(), this);
        m_sensitivityPlace->addWidget(m_sensitivity);
    } else if (!wanted && m_sensitivity) {
        // deleteLater() keeps the widget until the event loop gets to it. Hiding it makes it
        // vanish now, and clearing the pointer lets a refresh before the deletion build a new
        // section.
        m_sensitivity->hide();
        m_sensitivity->deleteLater();
        m_sensitivity = nullptr;
    }
}

void VoiceSettings::refresh()
{
    const L10n &l10n = L10n::of();
    m_microphones->showDevices(m_inputs, m_preferences.microphone());
    m_speakers->showDevices(m_outputs, m_preferences.speaker());
    // With no outputs listed there is nothing to choose, which is also the case until the first
    // list arrives.
    m_speakers->setVisible(!m_outputs.isEmpty());
    if (m_reportButton) {
        m_reportButton->setEnabled(!m_copying);
        m_reportButton->setText(m_copying ? l10n.checkingMicrophone() : l10n.copyReport());
    }
    const bool pushToTalk = shownPushToTalk();
    // The member has the base type SegmentsFrame, and static_cast checks nothing: the type named
    // here must be the one build() created.
    static_cast<Segments<bool> *>(m_talkModes)->setSelected({pushToTalk});
    m_talkModeHint->setText(pushToTalk ? l10n.soundGoesOutWhileHeld() : l10n.microphoneSendsWhileOn());
    // Follows the shown mode, so the key can be chosen before Save, while the sensitivity section
    // waits for the stored mode.
    m_talkKey->setVisible(pushToTalk);
    const DenoiseMode denoise = shownDenoise();
    static_cast<Segments<DenoiseMode> *>(m_denoiseModes)->setSelected({denoise});
    m_denoiseHint->setText(denoiseHintOf(denoise));
    refreshSensitivity();
    m_echo->setChecked(shownEcho());
    m_gain->setChecked(shownGain());
    const bool hear = shownHearSounds();
    m_hearSounds->setChecked(hear);
    const double volume = shownSoundsVolume();
    m_volumeText->setText(percent(volume));
    // Without this, setValue() would call chooseSoundsVolume(), which files an edit nobody made
    // and calls refresh() again. It holds until the end of the method.
    const QSignalBlocker quiet(m_volume);
    // A volume between two steps goes to the nearest: 0.33 sets the slider to step 7, while the
    // text still says 33%.
    m_volume->setValue(int(std::lround(volume * voice_settings_metrics::volumeSteps)));
    m_volume->setEnabled(hear);
    // The slider's own value is a step from 0 to 20, so the percentage is given to screen readers
    // as well.
    m_volume->setAccessibleDescription(percent(volume));
}

} // namespace tarvolin
