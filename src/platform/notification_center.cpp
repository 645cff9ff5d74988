/*
 * Builds the identity given to the notification centre, with an absolute icon path only when the
 * file exists.
 */
#include "platform/notification_center.h"

#include <QDir>
#include <QFileInfo>

namespace tarvolin {

NotificationIdentity NotificationIdentity::withIconIn(const QString &assets)
{
    NotificationIdentity identity;
    // QDir takes an empty path as the working directory, which would be searched instead.
    if (assets.isEmpty())
        return identity;
    const QFileInfo icon(QDir(assets).filePath(QStringLiteral("app/icon.png")));
    if (icon.isFile())
        identity.iconPath = icon.absoluteFilePath();
    return identity;
}

} // namespace tarvolin
