#include "host/windows/single_instance.h"

#include "host/services/host_start.h"
#include "host/windows/wide_text.h"

namespace tarvolin::host {

namespace {

// Window class names are at most 256 units.
constexpr int kClassNameUnits = 257;
// The longest path the system takes.
constexpr DWORD kMaxPathUnits = 32768;

struct Search
{
    const wchar_t *windowClass;
    std::string path;
    HWND found = nullptr;
};

BOOL CALLBACK isRunningInstanceWindow(HWND window, LPARAM state)
{
    auto &search = *reinterpret_cast<Search *>(state);
    wchar_t name[kClassNameUnits] = {};
    if (GetClassNameW(window, name, kClassNameUnits) == 0 || std::wstring_view(name) != search.windowClass)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId())
        return TRUE;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return TRUE;
    const bool same = normalizedImagePathOf(process) == search.path;
    CloseHandle(process);
    if (!same)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

std::string normalizedImagePathOf(HANDLE process)
{
    // Grown until the path fits: a long install path is never cut to one shared with others.
    for (DWORD units = MAX_PATH; units <= kMaxPathUnits; units *= 2) {
        std::wstring path(units, L'\0');
        DWORD size = units;
        if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
            path.resize(size);
            return normalizedImagePath(utf8FromWide(path));
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
    }
    return {};
}

bool activateRunningInstance(const wchar_t *windowClass)
{
    Search search{windowClass, normalizedImagePathOf(GetCurrentProcess())};
    const std::wstring name = wideFromUtf8(singleInstanceName(search.path));
    // Never closed: it marks this path as running until the process ends.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    EnumWindows(&isRunningInstanceWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
        if (IsIconic(search.found))
            ShowWindow(search.found, SW_RESTORE);
        ShowWindow(search.found, SW_SHOW);
        SetForegroundWindow(search.found);
    }
    return true;
}

} // namespace tarvolin::host
