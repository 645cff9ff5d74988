// Whether an address that came from outside (a server, a message) names a web resource: http or
// https, never a local file or another scheme.
#pragma once

#include <QUrl>

namespace tarvolin {

inline bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http");
}

} // namespace tarvolin
