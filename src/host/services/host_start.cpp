#include "host/services/host_start.h"

#include "host/services/host_text.h"

#include <algorithm>

namespace tarvolin {

std::string normalizedImagePath(std::string_view imagePath)
{
    std::string path = lowerAscii(imagePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string singleInstanceName(std::string_view normalizedPath)
{
    return "Local\\Tarvolin:" + std::string(normalizedPath);
}

bool startsMinimized(const std::vector<std::string> &arguments)
{
    return std::find(arguments.begin() + std::min<std::size_t>(1, arguments.size()), arguments.end(),
                     "--minimized") != arguments.end();
}

WindowPlace scaledForDpi(const WindowPlace &logical, unsigned dpi)
{
    const double scale = dpi / 96.0;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

} // namespace tarvolin
