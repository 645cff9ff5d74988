// The two servers the app knows: the product site and the default server, which is reached
// directly. Which of them answers the requests is chosen at every session restore.
#pragma once

#include <QUrl>

namespace tarvolin {

// The product site; $TARVOLIN_SITE overrides it for development and tests.
const QUrl &serverAddress();
// The default server; $TARVOLIN_DIRECT overrides it for development and tests.
const QUrl &directAddress();

} // namespace tarvolin
