#include "voice/module_room_factory.h"

#include <QDir>
#include <QFileInfo>

namespace tarvolin {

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
    if (!m_make) {
        m_module.setFileName(modulePath(m_moduleFolder, kMediaModule));
        m_make = reinterpret_cast<MakeMediaRoom>(m_module.resolve(kMakeMediaRoom));
        if (!m_make)
            throw MediaError("no media module: " + m_module.errorString().toStdString());
    }
    QString error;
    std::unique_ptr<MediaRoom> room(m_make(&error));
    if (!room)
        throw MediaError(error.toStdString());
    co_return room;
}

} // namespace tarvolin
