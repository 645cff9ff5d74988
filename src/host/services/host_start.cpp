/*
 * Works out what a starting program needs to know: its single-instance name, whether to start
 * minimized, the title bar's shade and the window's place in pixels. singleInstanceName() expects
 * the result of normalizedImagePath(), so that spellings differing in ASCII case or slashes share
 * one name.
 */
#include "host/services/host_start.h"

#include "host/services/host_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace tarvolin::host {

namespace {
constexpr std::size_t kMaxNameUnits = 260;
}

std::string normalizedImagePath(std::string_view imagePath)
{
    std::string path = lowerAscii(imagePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string singleInstanceName(std::string_view normalizedPath)
{
    const std::string name = "Local\\Tarvolin:" + std::string(normalizedPath);
    if (utf16FromUtf8(name).size() < kMaxNameUnits)
        return name;
    // Names of the system's objects end at its path limit: a longer path is known by its digest,
    // so that it neither fails nor meets another long path's name.
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const char c : normalizedPath) {
        // Without the cast, a signed char above 127 would flip the upper bits too.
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ULL;
    }
    // Sixteen digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return "Local\\Tarvolin:#" + std::string(hex);
}

bool startsMinimized(const std::vector<std::string> &arguments)
{
    // Skips the program's own name; the minimum keeps an empty list in range.
    return std::find(arguments.begin() + std::min<std::size_t>(1, arguments.size()), arguments.end(),
                     "--minimized") != arguments.end();
}

std::optional<bool> darkTitleBar(Registry &registry)
{
    const std::optional<std::uint32_t> light = registry.readDword(
        {RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
         "AppsUseLightTheme"});
    // A missing value stays distinct from a light theme.
    if (!light)
        return std::nullopt;
    return *light == 0;
}

WindowPlace scaledForDpi(const WindowPlace &logical, unsigned dpi)
{
    const double scale = dpi / 96.0;
    // The cast drops the fraction: at 144 dpi, 101 becomes 151 and -101 becomes -151.
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

} // namespace tarvolin::host
