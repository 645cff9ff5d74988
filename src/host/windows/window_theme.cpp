#include "host/windows/window_theme.h"

#include "host/services/host_start.h"

#include <dwmapi.h>

namespace tarvolin::host {

namespace {
// The immersive dark mode attribute of Windows 10 20H1 and later.
constexpr DWORD kDarkMode = 20;
}

std::optional<bool> applyTheme(HWND window, Registry &registry)
{
    const std::optional<bool> dark = darkTitleBar(registry);
    if (dark) {
        const BOOL value = *dark ? TRUE : FALSE;
        DwmSetWindowAttribute(window, kDarkMode, &value, sizeof value);
    }
    return dark;
}

} // namespace tarvolin::host
