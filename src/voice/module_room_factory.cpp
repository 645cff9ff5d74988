#include "voice/module_room_factory.h"

#include <QDir>

ModuleRoomFactory::ModuleRoomFactory(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder))
{
}

QCoro::Task<std::unique_ptr<MediaRoom>> ModuleRoomFactory::makeRoom()
{
    if (!m_make) {
        m_module.setFileName(QDir(m_moduleFolder).filePath(QLatin1String(kMediaModule)));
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
