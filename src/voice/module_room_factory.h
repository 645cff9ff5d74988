// Makes rooms from the media module, loading it at the first room: the media client's library
// and Qt Multimedia stay out of start-up.
#pragma once

#include "voice/media_module.h"
#include "voice/media_room.h"

#include <QLibrary>

namespace tarvolin {

// The file of the module `name` in `folder`, as the platform names libraries.
QString modulePath(const QString &folder, const char *name);

class ModuleRoomFactory : public MediaRoomFactory
{
public:
    // The module is looked for in `moduleFolder`.
    explicit ModuleRoomFactory(QString moduleFolder);

    // Whether the module's file is in `moduleFolder`; an app without it runs without voice.
    static bool installedIn(const QString &moduleFolder);

    QCoro::Task<std::unique_ptr<MediaRoom>> makeRoom() override;

private:
    const QString m_moduleFolder;
    QLibrary m_module;
    MakeMediaRoom m_make = nullptr;
};

} // namespace tarvolin
