// Names a failure for a log line without its details: addresses can carry a sign-in state and
// answers can carry anything.
#pragma once

#include <QString>

#include <exception>

namespace tarvolin {

// "status 400", "timed out", "no connection", "unreadable answer", "cancelled" or "failed".
QString failureKind(std::exception_ptr failure);

} // namespace tarvolin
