/*
 * Supplies the launcher for systems other than Windows, which throws for every file without
 * looking at its path or arguments.
 */
#include "platform/installer_launcher.h"

namespace tarvolin {

void UnverifiableLauncher::start(const QString &, const QStringList &)
{
    throw InstallerError("this system cannot verify installers; nothing was started");
}

#ifndef Q_OS_WIN
std::unique_ptr<InstallerLauncher> InstallerLauncher::platform()
{
    return std::make_unique<UnverifiableLauncher>();
}
#endif

} // namespace tarvolin
