/*
 * Judges an address by its scheme and host, and hands it to the desktop's URL handler only when it
 * passes.
 */
#include "ui/common/open_external.h"

#include "ui/common/ui_logging.h"

#include <QDesktopServices>
#include <QHostAddress>

namespace tarvolin {

namespace {

bool isLoopback(const QUrl &address)
{
    const QString host = address.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

} // namespace

bool isOpenable(const QUrl &address, const QUrl &server)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == u"https")
        return true;
    // Without a server given, the default empty URL is invalid, so plain http is refused.
    return address.scheme() == u"http" && isLoopback(address) && server.isValid()
           && isLoopback(server);
}

bool openExternal(const QUrl &address, const QUrl &server)
{
    if (!isOpenable(address, server)) {
        // The address itself may carry a sign-in state: only its kind goes to the log.
        qCWarning(lcUi).noquote() << "refused to open an address of scheme"
                                  << (address.scheme().isEmpty() ? QStringLiteral("none")
                                                                 : address.scheme())
                                  << "(only https goes to the browser)";
        return false;
    }
    return QDesktopServices::openUrl(address);
}

} // namespace tarvolin
