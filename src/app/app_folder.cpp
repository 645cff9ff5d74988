/*
 * Asks the dynamic linker which loaded file contains appFolder itself and returns that file's
 * folder.
 */
#include "app/app_folder.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace tarvolin {

QString appFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&appFolder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace tarvolin
