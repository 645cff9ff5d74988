// The end of a process that played or recorded sound.
#pragma once

namespace tarvolin {

// Qt 6.4's sound engine drops its sound-server connection at exit without holding the lock of
// the server loop, and a reply that arrives just then aborts the process. Streams closed just
// before the end still have replies on their way: this waits for them when that loop runs.
void letSoundServerRepliesArrive();

} // namespace tarvolin
