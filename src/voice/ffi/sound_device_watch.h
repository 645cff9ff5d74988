// Tells when the system's sound devices change. Qt Multimedia tells of a device that comes or
// changes but says nothing when one goes (a microphone unplugged in a call went unnoticed while
// the system moved its capture elsewhere): the device ids are also looked at once a second, and
// a list that differs from the last one seen is told as well.
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace tarvolin {

class SoundDeviceWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kLook{1000};

    explicit SoundDeviceWatch(QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    // Tells a change unless the devices are those seen last.
    void look();

    QByteArrayList m_seen;
    QTimer m_timer;
};

} // namespace tarvolin
