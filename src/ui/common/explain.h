// Turns any failure into the one sentence a screen shows, in the user's language, and names it for
// the log without its details (no address, token or answer text).
#pragma once

#include "api/failure_kind.h"

#include <QString>

#include <exception>

namespace tarvolin {

class L10n;

// An ApiError by its code, anything else as the connection sentence. Never fails.
QString explain(const L10n &l10n, std::exception_ptr failure);

} // namespace tarvolin

