/*
 * Gives a button that opens a menu of audio devices for one direction, input or output. A press
 * shows the menu at once with the devices known so far, then asks for the current list and
 * rebuilds the open menu when it arrives. Each opening gets its own number, and a list is used
 * only if the opening that asked for it is still the one on screen.
 */
#include "ui/voice/device_menu.h"

#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/icon.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/common/ui_logging.h"
#include "ui/common/plain_tooltip.h"

#include <QMenu>
#include <QPointer>

namespace tarvolin {

namespace {

QString headingOf(AudioDirection direction)
{
    const L10n &l10n = L10n::of();
    return direction == AudioDirection::Input ? l10n.microphoneHeading() : l10n.speakersHeading();
}

} // namespace

DeviceMenu::DeviceMenu(Voice &voice, AudioDirection direction, std::function<void()> onVoiceSettings,
                       int height, QWidget *parent)
    : PanelButton(QStringLiteral("chevron"),
                  direction == AudioDirection::Input ? L10n::of().microphoneChooseDevice()
                                                     : L10n::of().soundChooseDevice(),
                  {}, nullptr, nullptr, height, parent),
      m_voice(voice), m_direction(direction), m_onVoiceSettings(std::move(onVoiceSettings)),
      m_menu(new QMenu(this))
{
    setFixedSize(voice_metrics::chevronWidth, height);
    setIconSize(QSize(voice_metrics::chevronIcon, voice_metrics::chevronIcon));
    setOnPressed([this] { toggle(); });
    // Covers every way the menu can close, including a click elsewhere, so that zero reliably
    // means closed.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_shown = 0; });
    rebuild();
}

// With the menu open, a press closes it. Otherwise the entries are rebuilt first, so a choice of
// device made since the last opening shows its check mark.
void DeviceMenu::toggle()
{
    if (m_shown) {
        m_menu->hide();
        return;
    }
    rebuild();
    // Numbers are not reused: if the menu is opened as 1, closed and opened as 2, a late answer
    // for 1 finds 2 in m_shown and is dropped.
    const quint64 opening = ++m_openings;
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    // After the popup: showing it may first close a popup that was open.
    m_shown = opening;
    m_listing.start([this, opening] { return list(opening); }, QStringLiteral("voice: devices"));
}

QCoro::Task<> DeviceMenu::list(quint64 opening)
{
    // The button may be destroyed while the devices are being fetched, so members must not be
    // touched after the wait until this pointer is checked.
    QPointer self(this);
    const QString kind = m_direction == AudioDirection::Input ? QStringLiteral("audioinput")
                                                              : QStringLiteral("audiooutput");
    QList<MediaDevice> all;
    try {
        all = co_await m_voice.devices();
    } catch (const std::exception &failure) {
        // The previous list stays.
        qCDebug(lcUi).noquote() << "voice devices:" << failure.what();
        co_return;
    }
    if (!self || m_shown != opening)
        co_return;
    QList<MediaDevice> listed;
    // The answer mixes kinds of device; keeping one kind also makes the entry numbers count within
    // that kind.
    for (const MediaDevice &device : std::as_const(all)) {
        if (device.kind == kind)
            listed << device;
    }
    m_devices = listed;
    rebuild();
    Q_EMIT devicesListed();
}

// The stored choice wins even if that device isn't in the list, in which case no entry is checked.
// Without a stored choice the first listed device counts as current.
QString DeviceMenu::checkedId() const
{
    const Preferences &preferences = m_voice.prefs();
    const std::optional<QString> stored =
        m_direction == AudioDirection::Input ? preferences.microphone() : preferences.speaker();
    if (stored)
        return *stored;
    return m_devices.isEmpty() ? QString() : m_devices.first().deviceId;
}

// A device without a label gets the heading and its position counted from 1, so index 1 ends in
// "2".
QString DeviceMenu::entryText(int index) const
{
    const QString label = m_devices.value(index).label;
    return label.isEmpty() ? headingOf(m_direction) + u' ' + QString::number(index + 1) : label;
}

// Clearing first also drops the old actions the menu owns, and their connections with them.
void DeviceMenu::rebuild()
{
    m_menu->clear();
    QAction *heading = m_menu->addAction(headingOf(m_direction));
    heading->setEnabled(false);
    const QString checked = checkedId();
    const QColor accent = voicePaletteOf(this).accent;
    const QFontMetrics metrics(m_menu->font());
    for (int index = 0; index < m_devices.size(); ++index) {
        const MediaDevice device = m_devices.at(index);
        const QString text = entryText(index);
        // The entry is cut to a maximum width, so the tooltip carries the full text.
        QAction *entry = m_menu->addAction(metrics.elidedText(text, Qt::ElideRight, voice_metrics::deviceLabelMax));
        entry->setToolTip(plainToolTip(text));
        entry->setCheckable(true);
        entry->setChecked(device.deviceId == checked);
        if (entry->isChecked())
            entry->setIcon(TarvolinIcon::icon(QStringLiteral("check"), accent));
        Voice *voice = &m_voice;
        const AudioDirection direction = m_direction;
        // The device is captured by value, because m_devices may be replaced by a newer list
        // before the switch has finished.
        connect(entry, &QAction::triggered, this, [voice, direction, device] {
            voice->run([voice, direction, device] { return voice->switchDevice(direction, device); },
                       QStringLiteral("voice: switch device"));
        });
    }
    m_menu->addSeparator();
    QAction *settings = m_menu->addAction(TarvolinIcon::icon(QStringLiteral("sliders")), L10n::of().voiceSettings());
    connect(settings, &QAction::triggered, this, [this] {
        if (m_onVoiceSettings)
            m_onVoiceSettings();
    });
}

} // namespace tarvolin
