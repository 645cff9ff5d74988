// Waits for a condition while the event loop runs, so that sockets and timers keep working.
#pragma once

#include <functional>

namespace tarvolin {

// How long a test waits for what must happen. It ends as soon as it happens, so the wait is
// generous: a suite under load on a small machine can take seconds for what is instant alone.
// A wait for what must not happen passes its own short time.
inline constexpr int patienceMs = 5000;

// Spins the event loop until `predicate` holds; false when it still does not after `timeoutMs`.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = patienceMs);

// Runs the event loop until nothing has happened for `quietMs` (at most `atMostMs`), so that work a
// test left on its way (a timer of zero, a reply that now fails, a deletion posted) ends before
// the process does, as it would in the program, instead of staying suspended past the leak check.
void settleEventLoop(int quietMs = 50, int atMostMs = 2000);

} // namespace tarvolin
