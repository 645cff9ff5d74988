// Opens an address in the external browser. Only https addresses go out: an address from a
// server could otherwise start a local program or open a file. The one exception is a plain http
// address on this machine while the client itself talks to a server on this machine (the local
// dev server's own pages).
#pragma once

#include <QUrl>

namespace tarvolin {

// False, and nothing opened, for anything but a valid https address, or a loopback http address
// when `server` (the address the client talks to) is a loopback one too.
bool isOpenable(const QUrl &address, const QUrl &server = {});
bool openExternal(const QUrl &address, const QUrl &server = {});

} // namespace tarvolin
