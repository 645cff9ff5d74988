// The window widths at which screens change their form: narrow below 600 logical pixels (bottom
// sheets, full-screen dialogs), wide from 1024.
#pragma once

namespace tarvolin {

namespace width_bands {
inline constexpr int narrowBelow = 600;
inline constexpr int wideFrom = 1024;

constexpr bool isNarrow(int width) { return width < narrowBelow; }
constexpr bool isWide(int width) { return width >= wideFrom; }
}  // namespace width_bands

} // namespace tarvolin
