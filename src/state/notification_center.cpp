/*
 * Looks for the icon file under the program's folder and leaves its path unset when no such file
 * exists.
 */
#include "state/notification_center.h"

#include <QDir>
#include <QFileInfo>

NotificationIdentity NotificationIdentity::ofProgramIn(const QString &programFolder)
{
    NotificationIdentity identity;
    const QFileInfo icon(QDir(programFolder).filePath(QStringLiteral("data/assets/app/icon.png")));
    if (icon.isFile())
        identity.iconPath = icon.absoluteFilePath();
    return identity;
}
