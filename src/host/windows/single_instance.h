// One running copy per executable path on Windows: the first copy holds a named mutex for its
// normalized image path for its whole life; a later copy finds it, brings the first copy's window
// forward and ends.
#pragma once

#include <windows.h>

#include <string>

namespace tarvolin::host {

// The normalized image path of a process; empty when it cannot be read.
std::string normalizedImagePathOf(HANDLE process);

// True when another copy of this executable path runs: its window of class `windowClass`, when
// it has one yet, was restored, shown and brought to the front. False for the first copy, which
// then holds the mutex until it ends, and when no mutex can be made.
bool activateRunningInstance(const wchar_t *windowClass);

} // namespace tarvolin::host
