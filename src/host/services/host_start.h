// What the program decides at its start before any window exists: the key one copy per
// executable path is held by, the options of its command line and the first window's place.
#pragma once

#include "host/services/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::host {

// The image path as instances compare it: "\" becomes "/", A to Z become lower case, so the same
// file reached through another spelling of its path is the same program.
std::string normalizedImagePath(std::string_view imagePath);

// The name the first instance holds for its path; a path too long for a name is named by its
// 64-bit digest.
std::string singleInstanceName(std::string_view normalizedPath);

// Whether an argument after the program's name is exactly "--minimized".
bool startsMinimized(const std::vector<std::string> &arguments);

struct WindowPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlace &) const = default;
};

inline constexpr WindowPlace kFirstWindow{10, 10, 1280, 720};

// A place in logical pixels as physical pixels on a monitor of `dpi`, each part truncated.
WindowPlace scaledForDpi(const WindowPlace &logical, unsigned dpi);

// Whether the title bar is dark, from the user's colour mode for apps; nothing when the system
// keeps no such setting, and then the title bar is left as it is.
std::optional<bool> darkTitleBar(Registry &registry);

} // namespace tarvolin::host
