#include "ui/common/open_external.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

bool isOpenable(const QUrl &address)
{
    return address.isValid() && address.scheme() == u"https" && !address.host().isEmpty();
}

bool openExternal(const QUrl &address)
{
    if (!isOpenable(address)) {
        qDebug() << "ui: refused to open an address that is not https";
        return false;
    }
    return QDesktopServices::openUrl(address);
}
