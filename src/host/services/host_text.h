// Text helpers of the host services, which hold every text as UTF-8 whatever the system's own
// form: conversion from and to UTF-16, and the lower-casing the services compare names with.
#pragma once

#include <string>
#include <string_view>

namespace tarvolin::host {

// At most this many UTF-16 units are converted; a longer text converts to nothing.
inline constexpr std::size_t kMaxConvertedUnits = 32767;

// Empty for invalid UTF-16 (a lone surrogate) and for a text past kMaxConvertedUnits.
std::string utf8FromUtf16(std::u16string_view text);
// Empty for invalid UTF-8.
std::u16string utf16FromUtf8(std::string_view text);

// Only A to Z change, as in the C runtime's default locale.
std::string lowerAscii(std::string_view text);

bool contains(std::string_view text, std::string_view part);

} // namespace tarvolin::host
