#include "platform/sound_server_quiet.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

namespace tarvolin {

namespace {

// The sound server's client library names its loop's thread so.
bool serverLoopRuns()
{
#ifdef Q_OS_LINUX
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QLatin1String("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "threaded-ml")
            return true;
    }
#endif
    return false;
}

} // namespace

void letSoundServerRepliesArrive()
{
    // The replies to a stream's flush and disconnect, and the sink's change of state, come
    // within milliseconds.
    if (serverLoopRuns())
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

} // namespace tarvolin
