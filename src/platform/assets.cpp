/*
 * Finds the assets folder once and remembers the answer for the rest of the run. The environment
 * variable comes first, then a walk upwards from the program's own folder.
 */
#include "platform/assets.h"

#include "platform/platform_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvolin {

namespace {

// Steps above the program's folder; with that folder itself, up to six are tried.
constexpr int kLevelsUp = 5;

QString findAssets()
{
    const QString fromEnvironment = qEnvironmentVariable("TARVOLIN_ASSETS");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    QDir dir(QCoreApplication::applicationDirPath());
    for (int level = 0; level <= kLevelsUp; ++level) {
        const QFileInfo candidate(dir.filePath(QStringLiteral("assets")));
        // An "assets" folder without "icons" inside is passed over and the walk continues.
        if (candidate.isDir() && QDir(candidate.filePath()).exists(QStringLiteral("icons")))
            return candidate.absoluteFilePath();
        if (!dir.cdUp())
            break;
    }
    qCWarning(lcAssets).noquote() << "no assets folder near" << QCoreApplication::applicationDirPath();
    return {};
}

}  // namespace

QString assetsFolder()
{
    // The first call fixes the answer, even an empty one, so the application object must exist and
    // the variable be set before it.
    static const QString folder = findAssets();
    return folder;
}

} // namespace tarvolin
