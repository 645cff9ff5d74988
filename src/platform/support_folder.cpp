#include "platform/support_folder.h"

#include <QStandardPaths>

QString applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
