// DevicePicker: a titled drop-down of microphones or speakers. It shows the stored device, or
// "System default" when none is stored or the stored one is gone, and reports the device chosen.
#pragma once

#include "voice/media_room.h"

#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;

namespace tarvolin {

class DevicePicker : public QWidget
{
    Q_OBJECT

public:
    explicit DevicePicker(const QString &title, QWidget *parent = nullptr);

    void showDevices(const QList<MediaDevice> &devices, const std::optional<QString> &selected);
    QComboBox *field() const { return m_field; }

    // What an item of the list reads for a device.
    static QString labelOf(const MediaDevice &device);

Q_SIGNALS:
    void chosen(const MediaDevice &device);

private:
    QComboBox *m_field;
    QList<MediaDevice> m_devices;
};

} // namespace tarvolin
