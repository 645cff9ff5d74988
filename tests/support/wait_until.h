// Waits for a condition while the event loop runs, so that sockets and timers keep working.
#pragma once

#include <functional>

namespace tarvolin {

// Spins the event loop until `predicate` holds; false when it still does not after `timeoutMs`.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = 1000);

} // namespace tarvolin
