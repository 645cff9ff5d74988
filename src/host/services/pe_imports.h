// Finds one imported function's address slot in a 64-bit PE image, as a file on disk or as the
// system mapped it: the way the host bars one COM class inside a library it loads. Every read
// stays inside the bytes given, so a damaged image only finds nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tarvolin::host {

enum class PeLayout {
    File,     // the bytes of the file: addresses go through the section table
    Mapped,   // the image as loaded: an address is an offset from the start
};

// The offset within `image` of the 8-byte import address slot of `function` (matched exactly,
// by name; ordinal imports are passed over) from the library `library` (matched ignoring case).
std::optional<std::size_t> importSlotOffset(std::span<const std::byte> image, PeLayout layout,
                                            std::string_view library, std::string_view function);

} // namespace tarvolin::host
