// The running-game scan's view of a Linux system: processes from /proc, files through plain
// reads that follow no symbolic link, and the foreground window's process from the X server.
#pragma once

#include "host/services/game_sources.h"

#include <filesystem>
#include <functional>

namespace tarvolin::host {

class ProcProcesses : public ProcessSource
{
public:
    // `foreground` names the process owning the focused window, 0 for none.
    ProcProcesses(std::function<std::uint32_t()> foreground, std::filesystem::path proc = "/proc");

    std::optional<std::vector<ProcessEntry>> snapshot() override;
    std::uint32_t foregroundPid() override;
    std::int64_t startMs(std::uint32_t pid) override;
    std::optional<std::string> imagePath(std::uint32_t pid) override;

private:
    std::function<std::uint32_t()> m_foreground;
    std::filesystem::path m_proc;
};

class PosixGameFiles : public GameFiles
{
public:
    char separator() const override { return '/'; }
    std::vector<FoundFile> find(const std::string &pattern) override;
    std::optional<std::string> read(const std::string &path, std::size_t maxBytes) override;
    bool isLocalFixedDrive(const std::string &path) override;
};

// The process that owns the X server's active window, by the window's own word; 0 when there is
// no server, no active window or it names no process.
std::uint32_t activeWindowPid();

} // namespace tarvolin::host
