// Turns any failure into the one sentence a screen shows, in the user's language, and names it for
// the log without its details (no address, token or answer text).
#pragma once

#include <QString>

#include <exception>

class L10n;

// An ApiError by its code, anything else as the connection sentence. Never fails.
QString explain(const L10n &l10n, std::exception_ptr failure);

// What kind of failure it was, safe for a log line: "status 400", "timed out", "no connection",
// "unreadable answer" or "failed".
QString failureKind(std::exception_ptr failure);
