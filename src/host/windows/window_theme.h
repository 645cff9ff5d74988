// The main window's title bar in the user's colour mode for apps, applied at creation and again
// at each colour-scheme change message.
#pragma once

#include "host/services/registry.h"

#include <windows.h>

#include <optional>

namespace tarvolin::host {

// The dark attribute set on `window`; nothing when the system keeps no colour mode.
std::optional<bool> applyTheme(HWND window, Registry &registry);

} // namespace tarvolin::host
