/*
 * Answers a game scan's questions about processes and files through direct system calls.
 * ToolhelpProcesses lists processes by id, and the ids then serve for separate start-time and
 * image-path queries, each opening its own short-lived handle. A process can end between those
 * calls, so a query reports an unknown result instead of relying on the list. WindowsGameFiles
 * searches folders and reads files with a cap on the amount returned.
 */
#include "host/windows/windows_processes.h"

#include "host/services/game_scan.h"
#include "host/windows/wide_text.h"

#include <windows.h>

#include <tlhelp32.h>

namespace tarvolin::host {

namespace {

// The longest image path asked for; a longer one counts as unknown.
constexpr DWORD kImagePathUnits = 2048;
// Far more than any folder of a game holds; bounds a search of a damaged or hostile folder.
constexpr std::size_t kMaxFound = 4096;

class Handle
{
public:
    // The system calls here differ in how they fail: OpenProcess gives null, the snapshot and
    // CreateFileW give INVALID_HANDLE_VALUE. Both become null, so one test covers them.
    explicit Handle(HANDLE handle) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }
    // A copy would close the same handle twice. openLimited can still return one by value because
    // it is built in place.
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    explicit operator bool() const { return m_handle != nullptr; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

Handle openLimited(std::uint32_t pid)
{
    // This limited right is enough for the process times and the image path, and is granted for
    // more processes than the full query right.
    return Handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
}

} // namespace

std::optional<std::vector<ProcessEntry>> ToolhelpProcesses::snapshot()
{
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return std::nullopt;
    std::vector<ProcessEntry> processes;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        processes.push_back({entry.th32ProcessID, utf8FromWide(entry.szExeFile)});
    return processes;
}

std::uint32_t ToolhelpProcesses::foregroundPid()
{
    HWND window = GetForegroundWindow();
    // Stays 0 when no window is in the foreground, as can happen while focus moves.
    DWORD pid = 0;
    if (window)
        GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::int64_t ToolhelpProcesses::startMs(std::uint32_t pid)
{
    const Handle process = openLimited(pid);
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!process || !GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return 0;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return startMsFromFileTime((std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}

std::optional<std::string> ToolhelpProcesses::imagePath(std::uint32_t pid)
{
    const Handle process = openLimited(pid);
    if (!process)
        return std::nullopt;
    std::wstring path(kImagePathUnits, L'\0');
    // Holds the buffer's capacity going in and the path's length without its null coming out.
    DWORD size = kImagePathUnits;
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size))
        return std::nullopt;
    path.resize(size);
    return utf8FromWide(path);
}

std::vector<FoundFile> WindowsGameFiles::find(const std::string &pattern)
{
    const std::wstring wide = wideFromUtf8(pattern);
    WIN32_FIND_DATAW data = {};
    HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    std::vector<FoundFile> found;
    if (search == INVALID_HANDLE_VALUE)
        return found;
    // The first entry came with the search handle, so it is stored before the next is asked for. A
    // wildcard search can also yield the entries "." and "..".
    do {
        found.push_back({utf8FromWide(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                         (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (found.size() < kMaxFound && FindNextFileW(search, &data));
    // A search handle needs FindClose, not CloseHandle, so it is not kept in a Handle.
    FindClose(search);
    return found;
}

std::optional<std::string> WindowsGameFiles::read(const std::string &path, std::size_t maxBytes)
{
    const std::wstring wide = wideFromUtf8(path);
    const Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return std::nullopt;
    // One read fills at most maxBytes: with a limit of 4096, a file of 10000 bytes yields its
    // first 4096, and one of 300 yields 300.
    std::string bytes(maxBytes, '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr))
        return std::nullopt;
    bytes.resize(got);
    return bytes;
}

bool WindowsGameFiles::isLocalFixedDrive(const std::string &path)
{
    // Needs a drive letter and something after its root: "C:\x" passes and is asked about as
    // "C:\", while "C:\" alone and a network path such as "\\server\share" give false.
    if (path.size() < 4 || path[1] != ':')
        return false;
    const std::wstring root = wideFromUtf8(path.substr(0, 3));
    return GetDriveTypeW(root.c_str()) == DRIVE_FIXED;
}

} // namespace tarvolin::host
