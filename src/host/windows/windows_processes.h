// The running-game scan's view of Windows: tool-help process snapshots, limited process queries,
// the foreground window's owner, and file search and reads that follow no reparse point.
#pragma once

#include "host/services/game_sources.h"

namespace tarvolin::host {

class ToolhelpProcesses : public ProcessSource
{
public:
    std::optional<std::vector<ProcessEntry>> snapshot() override;
    std::uint32_t foregroundPid() override;
    std::int64_t startMs(std::uint32_t pid) override;
    std::optional<std::string> imagePath(std::uint32_t pid) override;
};

class WindowsGameFiles : public GameFiles
{
public:
    char separator() const override { return '\\'; }
    std::vector<FoundFile> find(const std::string &pattern) override;
    std::optional<std::string> read(const std::string &path, std::size_t maxBytes) override;
    bool isLocalFixedDrive(const std::string &path) override;
};

} // namespace tarvolin::host
