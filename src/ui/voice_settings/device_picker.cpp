/*
 * Shows a titled combo box of media devices and emits chosen() with the one the user picks. The
 * rows and m_devices are filled together in the same order, so a row index leads back to its
 * device even when two labels are equal.
 */
#include "ui/voice_settings/device_picker.h"

#include "l10n/l10n.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/voice_settings/voice_settings_metrics.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tarvolin {

DevicePicker::DevicePicker(const QString &title, QWidget *parent)
    : QWidget(parent), m_field(new QComboBox(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(voice_settings_metrics::pickerTitleGap);
    column->addWidget(settingsLabel(title, settings_metrics::rowTitle, &TarvolinPalette::text, this));
    m_field->setAccessibleName(title);
    m_field->setPlaceholderText(L10n::of().systemDefault());
    // Keeps long device names from widening the field.
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_field->setMinimumContentsLength(1);
    column->addWidget(m_field);
    // activated comes only from the user's choice, not from setCurrentIndex().
    connect(m_field, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_devices.size())
            Q_EMIT chosen(m_devices.at(index));
    });
}

QString DevicePicker::labelOf(const MediaDevice &device)
{
    return device.label.isEmpty() ? L10n::of().unnamedDevice() : device.label;
}

void DevicePicker::showDevices(const QList<MediaDevice> &devices, const std::optional<QString> &selected)
{
    const QSignalBlocker quiet(m_field);
    m_devices = devices;
    m_field->clear();
    // -1 shows the placeholder, for when nothing is selected or the selected device is not in the
    // list. With ids a, b, c and b selected, row 1 becomes current.
    int current = -1;
    for (int i = 0; i < devices.size(); ++i) {
        m_field->addItem(labelOf(devices.at(i)));
        if (selected && devices.at(i).deviceId == *selected)
            current = i;
    }
    m_field->setCurrentIndex(current);
}

} // namespace tarvolin
