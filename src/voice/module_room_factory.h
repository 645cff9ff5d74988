// Makes rooms from the media module, loading it at the first room: the media client's library
// and Qt Multimedia stay out of start-up. The module and the library load on a worker, so that
// the first join does not stall the UI thread.
#pragma once

#include "voice/media_module.h"
#include "voice/media_room.h"

#include <QLibrary>

#include <memory>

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
    struct Module
    {
        QLibrary library;
        MakeMediaRoom make = nullptr;
    };

    const QString m_moduleFolder;
    // Shared with a first load under way, which may end after this factory went.
    std::shared_ptr<Module> m_module = std::make_shared<Module>();
};

} // namespace tarvolin
