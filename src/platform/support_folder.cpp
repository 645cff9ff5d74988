/*
 * Asks Qt for this program's data folder, without creating it.
 */
#include "platform/support_folder.h"

#include <QStandardPaths>

namespace tarvolin {

QString applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace tarvolin
