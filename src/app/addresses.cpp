#include "app/addresses.h"

#include "app/app_logging.h"

namespace tarvolin {

namespace {

// The fixed address, unless `variable` names a usable one (http for a local server is allowed).
QUrl addressFrom(const char *variable, const char *fixed)
{
    const QString given = qEnvironmentVariable(variable);
    if (!given.isEmpty()) {
        const QUrl address(given, QUrl::StrictMode);
        if (address.isValid() && !address.host().isEmpty()
            && (address.scheme() == u"https" || address.scheme() == u"http"))
            return address;
        qCWarning(lcApp).noquote() << "ignoring" << variable << "(not an http or https address)";
    }
    return QUrl(QString::fromLatin1(fixed));
}

} // namespace

const QUrl &serverAddress()
{
    static const QUrl address = addressFrom("TARVOLIN_SITE", "https://tarvolin.app");
    return address;
}

const QUrl &directAddress()
{
    static const QUrl address = addressFrom("TARVOLIN_DIRECT", "https://direct.tarvolin.app");
    return address;
}

} // namespace tarvolin
