// What the running-game scan asks of the system: its processes, and the files of the folders
// their executables lie in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvolin::host {

struct ProcessEntry
{
    std::uint32_t pid = 0;
    std::string exe;   // the executable's file name, no folder, as the system gives it
};

class ProcessSource
{
public:
    virtual ~ProcessSource() = default;

    // Nothing when no snapshot can be taken; an empty list when its first process cannot be read.
    virtual std::optional<std::vector<ProcessEntry>> snapshot() = 0;
    // 0 when no process owns the foreground window.
    virtual std::uint32_t foregroundPid() = 0;
    // Milliseconds since 1970; 0 when the process cannot be asked.
    virtual std::int64_t startMs(std::uint32_t pid) = 0;
    // The executable's full path; nothing when the process cannot be asked.
    virtual std::optional<std::string> imagePath(std::uint32_t pid) = 0;
};

struct FoundFile
{
    std::string name;   // no folder
    bool isFolder = false;
    bool isReparsePoint = false;
};

class GameFiles
{
public:
    virtual ~GameFiles() = default;

    // The folder separator of the paths that imagePath gives.
    virtual char separator() const = 0;
    // The entries matching `pattern`, whose last part may hold "*", in the order the system gives.
    virtual std::vector<FoundFile> find(const std::string &pattern) = 0;
    // At most `maxBytes` of the file, in one read, opened without following a link or reparse
    // point, sharing reads and writes; nothing when it cannot be opened or read.
    virtual std::optional<std::string> read(const std::string &path, std::size_t maxBytes) = 0;
    // Whether `path` lies on a local fixed drive, which alone is searched for markers.
    virtual bool isLocalFixedDrive(const std::string &path) = 0;
};

} // namespace tarvolin::host
