/*
 * Keeps the last seen list of device ids and tells when a new reading differs. Qt's two signals
 * and the timer all lead to look(), so a change noticed by more than one of them is told once.
 */
#include "voice/ffi/sound_device_watch.h"

#include "voice/ffi/sound_device_provider.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace tarvolin {

namespace {

QByteArrayList soundDeviceIds()
{
    QByteArrayList ids;
    // The prefix keeps an input and an output with equal ids apart.
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
        ids.append("in:" + device.id());
    for (const QAudioDevice &device : QMediaDevices::audioOutputs())
        ids.append("out:" + device.id());
    return ids;
}

} // namespace

// The comma runs the provider call before soundDeviceIds() first touches Qt Multimedia.
SoundDeviceWatch::SoundDeviceWatch(QObject *parent)
    : QObject(parent), m_seen((keepSoundDevicesOutOfDeviceMonitors(), soundDeviceIds()))
{
    auto *devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::audioInputsChanged, this, &SoundDeviceWatch::look);
    connect(devices, &QMediaDevices::audioOutputsChanged, this, &SoundDeviceWatch::look);
    m_timer.setInterval(kLook);
    connect(&m_timer, &QTimer::timeout, this, &SoundDeviceWatch::look);
    m_timer.start();
}

void SoundDeviceWatch::look()
{
    QByteArrayList now = soundDeviceIds();
    if (now == m_seen)
        return;
    // Stored before the signal, so a receiver that leads back here finds nothing new.
    m_seen = std::move(now);
    Q_EMIT changed();
}

} // namespace tarvolin
