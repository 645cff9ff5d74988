// The system's wide texts and the services' UTF-8, both ways; a conversion that fails is empty.
#pragma once

#include "host/services/host_text.h"

#include <string>
#include <string_view>

namespace tarvolin::host {

inline std::wstring wideFromUtf8(std::string_view text)
{
    const std::u16string units = utf16FromUtf8(text);
    return std::wstring(units.begin(), units.end());
}

inline std::string utf8FromWide(std::wstring_view text)
{
    return utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

} // namespace tarvolin::host
