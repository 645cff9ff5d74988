/*
 * Makes media rooms through a function resolved from a library in the module folder. The first
 * call loads the library on a worker thread and awaits its result; later calls find the function
 * already resolved and go straight to making a room. A failed load leaves the function unset, so
 * the next call tries again.
 */
#include "voice/module_room_factory.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <QCoroFuture>

namespace tarvolin {

// A module named x is x.dll on Windows and libx.so elsewhere.
QString modulePath(const QString &folder, const char *name)
{
#ifdef Q_OS_WIN
    return QDir(folder).filePath(QStringLiteral("%1.dll").arg(QLatin1String(name)));
#else
    return QDir(folder).filePath(QStringLiteral("lib%1.so").arg(QLatin1String(name)));
#endif
}

ModuleRoomFactory::ModuleRoomFactory(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder))
{
}

bool ModuleRoomFactory::installedIn(const QString &moduleFolder)
{
    return QFileInfo::exists(modulePath(moduleFolder, kMediaModule));
}

QCoro::Task<std::unique_ptr<MediaRoom>> ModuleRoomFactory::makeRoom()
{
    // This copy keeps the library and the function pointer alive through the wait; after it the
    // code uses locals and no member of the factory.
    const std::shared_ptr<Module> module = m_module;
    if (!module->make) {
        const QString path = modulePath(m_moduleFolder, kMediaModule);
        QPromise<QString> loading;
        QFuture<QString> loaded = loading.future();
        loading.start();
        // The thread's own QLibrary may go when the thread ends: destroying a QLibrary does not
        // unload the library.
        std::unique_ptr<QThread> worker(QThread::create([path, loading = std::move(loading)]() mutable {
            QLibrary library(path);
            const auto prepare = reinterpret_cast<PrepareMedia>(library.resolve(kPrepareMedia));
            QString error;
            if (!prepare)
                error = QStringLiteral("no media module: ") + library.errorString();
            else
                prepare(&error);
            loading.addResult(error);
            loading.finish();
        }));
        worker->start();
        const QString error = co_await loaded;
        // The result arrives shortly before the thread has ended, and destroying a QThread that
        // still runs is fatal.
        worker->wait();
        if (!error.isEmpty())
            throw MediaError(error.toStdString());
        // Loaded already: this only finds it.
        module->library.setFileName(path);
        module->make = reinterpret_cast<MakeMediaRoom>(module->library.resolve(kMakeMediaRoom));
        if (!module->make)
            throw MediaError("no media module: " + module->library.errorString().toStdString());
    }
    QString error;
    std::unique_ptr<MediaRoom> room(module->make(&error));
    if (!room)
        throw MediaError(error.toStdString());
    co_return room;
}

} // namespace tarvolin
