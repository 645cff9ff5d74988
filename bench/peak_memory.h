// The peak resident memory of a benchmark's process, reported beside its times.
#pragma once

#include <QByteArray>
#include <QFile>

// The peak resident memory of this process so far, in megabytes; 0 where the system does not say.
inline double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}
