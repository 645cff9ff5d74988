// Opens an address in the external browser. Only https addresses go out: an address from a
// server could otherwise start a local program or open a file.
#pragma once

class QUrl;

// False, and nothing opened, for anything but a valid https address.
bool isOpenable(const QUrl &address);
bool openExternal(const QUrl &address);
