/*
 * Turns the folder of numbered process entries and plain POSIX calls into the answers a game scan
 * needs. A snapshot gives process ids and short names; an id can then be passed on for the start
 * time or the full image path. Nothing is cached between calls, so a process may have ended by the
 * time its id is used, and the answer is then 0 or none. The file class works apart from this and
 * holds no state. Failures come back as empty values, false or 0.
 */
#include "host/linux/proc_processes.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <charconv>
#include <ctime>
#include <fstream>
#include <sstream>

namespace tarvolin::host {

namespace {

// The kernel adds this to the exe link's target once the running file has been removed or
// replaced, as an update does.
constexpr std::string_view kDeleted = " (deleted)";
// Shares of another machine: not a local fixed drive.
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

// The whole name must be a number that fits 32 bits: "412" gives 412, while "self", "12a" and an
// overflowing number give none. This picks the process folders out of the other entries.
std::optional<std::uint32_t> pidOf(const std::string &name)
{
    std::uint32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return pid;
}

std::optional<std::string> linkTarget(const std::filesystem::path &link)
{
    std::error_code error;
    std::string target = std::filesystem::read_symlink(link, error).string();
    if (error || target.empty())
        return std::nullopt;
    // Without the cut, a game updated while it runs would show as "game (deleted)" and match no
    // name. A target that is nothing but the suffix is kept.
    if (target.size() > kDeleted.size() && target.ends_with(kDeleted))
        target.resize(target.size() - kDeleted.size());
    return target;
}

// Empty when the file cannot be opened, so callers test the text and not an error.
std::string firstLine(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Milliseconds on a clock of the system.
std::int64_t clockMs(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

ProcProcesses::ProcProcesses(std::function<std::uint32_t()> foreground, std::filesystem::path proc)
    : m_foreground(std::move(foreground)), m_proc(std::move(proc))
{
}

// None means the process folder itself could not be opened, which differs from an empty list.
std::optional<std::vector<ProcessEntry>> ProcProcesses::snapshot()
{
    std::error_code error;
    std::filesystem::directory_iterator folder(m_proc, error);
    if (error)
        return std::nullopt;
    std::vector<ProcessEntry> processes;
    for (const auto &entry : folder) {
        const std::optional<std::uint32_t> pid = pidOf(entry.path().filename().string());
        if (!pid)
            continue;
        // Another user's process hides its executable; its short name still shows.
        std::string exe;
        if (const std::optional<std::string> path = linkTarget(entry.path() / "exe"))
            exe = std::filesystem::path(*path).filename().string();
        else
            exe = firstLine(entry.path() / "comm");
        // A process that ended after the folder was listed has neither link nor name left, and is
        // skipped.
        if (!exe.empty())
            processes.push_back({*pid, std::move(exe)});
    }
    return processes;
}

std::uint32_t ProcProcesses::foregroundPid()
{
    return m_foreground ? m_foreground() : 0;
}

// Milliseconds since the Unix epoch, or 0 when the process is gone or its stat line cannot be
// used.
std::int64_t ProcProcesses::startMs(std::uint32_t pid)
{
    const std::string stat = firstLine(m_proc / std::to_string(pid) / "stat");
    // The name in parentheses may hold spaces and parentheses of its own: fields follow the last.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // The 2 skips the parenthesis and the space after it, so the first field read is the state.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the name come the state (field 3) and, as field 22, the start in clock ticks since boot.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            // Measured back from now on the boot clock: the wall clock may have been set since the
            // boot, and the boot time the system gives in whole seconds would follow it.
            const long ticks = sysconf(_SC_CLK_TCK);
            // With 100 ticks a second, a field of 12345 is 123450 ms after boot. If the boot clock
            // now reads 200000, the process started 76550 ms before the present wall time.
            const std::int64_t sinceBoot = ticks > 0 ? std::stoll(field) * 1000 / ticks : 0;
            const std::int64_t start = clockMs(CLOCK_REALTIME) - (clockMs(CLOCK_BOOTTIME) - sinceBoot);
            return ticks > 0 && start > 0 ? start : 0;
        }
    }
    return 0;
}

// Gives the full path, where the snapshot keeps the file name. There is no fallback to the short
// name here, since that is no path.
std::optional<std::string> ProcProcesses::imagePath(std::uint32_t pid)
{
    return linkTarget(m_proc / std::to_string(pid) / "exe");
}

// Wildcards work in the last part of the pattern; the folder before it is taken literally. A
// folder that cannot be opened gives an empty list.
std::vector<FoundFile> PosixGameFiles::find(const std::string &pattern)
{
    const std::filesystem::path wanted(pattern);
    const std::string name = wanted.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator folder(wanted.parent_path(), error);
    std::vector<FoundFile> found;
    if (error)
        return found;
    for (const auto &entry : folder) {
        const std::string candidate = entry.path().filename().string();
        // FNM_PERIOD keeps hidden files out of "*": a leading dot has to be written in the
        // pattern.
        if (fnmatch(name.c_str(), candidate.c_str(), FNM_PERIOD) != 0)
            continue;
        // The status is the link's own, so a link to a folder is reported as a link and not as a
        // directory.
        const std::filesystem::file_status status = entry.symlink_status(error);
        found.push_back({candidate, std::filesystem::is_directory(status), std::filesystem::is_symlink(status)});
    }
    return found;
}

std::optional<std::string> PosixGameFiles::read(const std::string &path, std::size_t maxBytes)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a link; links in the
    // folders above it are still followed. O_NONBLOCK keeps a named pipe without a writer from
    // blocking the scan.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return std::nullopt;
    std::string bytes(maxBytes, '\0');
    // One read of at most maxBytes: a longer file is cut there without notice, and a shorter one
    // shrinks the string below.
    const ssize_t got = ::read(file, bytes.data(), bytes.size());
    close(file);
    if (got < 0)
        return std::nullopt;
    bytes.resize(std::size_t(got));
    return bytes;
}

// Works by exclusion: an absolute path that statfs can query counts as local unless its file
// system is one of the four network types. Relative, empty and missing paths are refused.
bool PosixGameFiles::isLocalFixedDrive(const std::string &path)
{
    struct statfs info = {};
    if (path.empty() || path.front() != '/' || statfs(path.c_str(), &info) != 0)
        return false;
    const long type = long(info.f_type);
    return type != NFS_SUPER_MAGIC && type != SMB_SUPER_MAGIC && type != kCifsMagic && type != kSmb2Magic;
}

} // namespace tarvolin::host
