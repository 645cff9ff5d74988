// The memory of a benchmark's process, reported beside its times.
#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

namespace tarvolin {

// A line of /proc/self/status in megabytes; 0 where the system does not say.
inline double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// The peak resident memory of this process so far.
inline double peakMegabytes()
{
    return statusMegabytes("VmHWM");
}

// Starts the peak over from the present resident memory (Linux 4.0 and later; elsewhere the peak
// stays that of the whole run).
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The pages the kernel has handed this process on first touch so far, each one zeroed.
inline double freshPages()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

inline double residentMegabytes()
{
    return statusMegabytes("VmRSS");
}

// The resident memory that is the program's own data, without the pages of the files it maps
// (its code and libraries, loaded as they are first used).
inline double anonymousMegabytes()
{
    return statusMegabytes("RssAnon");
}

// The bytes the program holds from the heap now, with what the allocator rounds up, without
// what it keeps free: the difference between two readings is what the code between them holds.
inline double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

} // namespace tarvolin
