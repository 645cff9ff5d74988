/*
 * Counts two bytes per UTF-16 unit plus the null: "abc" takes 8.
 */
#include "host/services/registry.h"

#include "host/services/host_text.h"

namespace tarvolin::host {

std::size_t storedTextBytes(std::string_view text)
{
    return utf16FromUtf8(text).size() * 2 + 2;
}

} // namespace tarvolin::host
