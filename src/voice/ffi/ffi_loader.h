// Finds the media client's four C entry points in its library file. Plain C++ with no Qt, so the
// Windows build compiles it as it is. A library once loaded stays loaded for the life of the
// process: its runtime keeps threads of its own that an unload would pull code from under.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvolin {

struct FfiEntryPoints
{
    // Called on the library's own threads with one encoded event; must copy it and return.
    using Callback = void (*)(const std::uint8_t *data, std::size_t size);

    void (*initialize)(Callback callback, bool captureLogs, const char *sdk,
                       const char *sdkVersion) = nullptr;
    // Answers at once; the answer's bytes live until its returned handle is dropped.
    std::uint64_t (*request)(const std::uint8_t *data, std::size_t size,
                             const std::uint8_t **response, std::size_t *responseSize) = nullptr;
    bool (*dropHandle)(std::uint64_t handle) = nullptr;
    void (*dispose)() = nullptr;
};

// Loads `shim` first, its names visible to every later load (on Linux the library is a Node
// add-on whose imported N-API names must resolve; none is ever called), then `library`. An empty
// `shim` loads none. On failure, `error` says why.
std::optional<FfiEntryPoints> loadFfiEntryPoints(const std::filesystem::path &library,
                                                 const std::filesystem::path &shim,
                                                 std::string &error);

} // namespace tarvolin
