/*
 * Reads, writes and deletes single registry values, turning UTF-8 places and texts into the
 * system's wide form on the way. The read methods share readValue, which checks type and size, and
 * then decode its raw bytes. The write methods share setValue, and deletion uses the same
 * writableKey helper without creating anything. Keys are opened and closed within each call, so no
 * handle is kept between calls.
 */
#include "host/windows/windows_registry.h"

#include "host/windows/wide_text.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace tarvolin::host {

namespace {

HKEY rootOf(RegistryRoot root)
{
    // Any root other than LocalMachine falls to the current user's tree.
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The value's bytes when it has the type asked and fits `maxBytes`.
std::optional<std::vector<BYTE>> readValue(const RegistryPlace &place, DWORD typeFlag, std::size_t maxBytes)
{
    const std::wstring key = wideFromUtf8(place.key);
    const std::wstring name = wideFromUtf8(place.name);
    std::vector<BYTE> bytes(maxBytes);
    // Capacity going in, bytes stored coming out. A value larger than the buffer makes the call
    // fail, so it is reported as absent and not cut short.
    DWORD size = DWORD(bytes.size());
    // The flag picks the same 64-bit view that writableKey opens, so a value written here is found
    // again even from a 32-bit process.
    const LSTATUS status = RegGetValueW(rootOf(place.root), key.c_str(), name.c_str(), typeFlag | RRF_SUBKEY_WOW6464KEY,
                                        nullptr, bytes.empty() ? nullptr : bytes.data(), &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

// The key opened for writing in the 64-bit view, made when it is missing.
HKEY writableKey(const RegistryPlace &place, bool create)
{
    const std::wstring key = wideFromUtf8(place.key);
    HKEY opened = nullptr;
    // The right to set values also covers deleting them; nothing is read through this key.
    const REGSAM access = KEY_SET_VALUE | KEY_WOW64_64KEY;
    const LSTATUS status = create
        ? RegCreateKeyExW(rootOf(place.root), key.c_str(), 0, nullptr, 0, access, nullptr, &opened, nullptr)
        : RegOpenKeyExW(rootOf(place.root), key.c_str(), 0, access, &opened);
    // The caller owns the key returned and must close it.
    return status == ERROR_SUCCESS ? opened : nullptr;
}

bool setValue(const RegistryPlace &place, DWORD type, const void *data, DWORD size)
{
    HKEY key = writableKey(place, true);
    if (!key)
        return false;
    const std::wstring name = wideFromUtf8(place.name);
    const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE *>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace

std::optional<std::string> WindowsRegistry::readText(const RegistryPlace &place, std::size_t maxBytes)
{
    const std::optional<std::vector<BYTE>> bytes = readValue(place, RRF_RT_REG_SZ, maxBytes);
    if (!bytes)
        return std::nullopt;
    // Counts whole units, so an odd last byte is dropped. The size includes the terminating null:
    // "abc" arrives as 8 bytes, makes 4 units and is cut to 3 below.
    std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes->data(), text.size() * sizeof(wchar_t));
    // Ends the text at its first null. The string's own terminator bounds the count even if the
    // data holds none.
    text.resize(std::wcslen(text.c_str()));
    return utf8FromWide(text);
}

std::optional<std::string> WindowsRegistry::readBinary(const RegistryPlace &place, std::size_t maxBytes)
{
    const std::optional<std::vector<BYTE>> bytes = readValue(place, RRF_RT_REG_BINARY, maxBytes);
    if (!bytes)
        return std::nullopt;
    // Taken by range, so zero bytes inside the data are kept.
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::uint32_t> WindowsRegistry::readDword(const RegistryPlace &place)
{
    const std::optional<std::vector<BYTE>> bytes = readValue(place, RRF_RT_REG_DWORD, sizeof(DWORD));
    if (!bytes || bytes->size() != sizeof(DWORD))
        return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

bool WindowsRegistry::writeText(const RegistryPlace &place, std::string_view value)
{
    // Named so that the buffer outlives the call that reads it. The size passed is in bytes: "on"
    // is 2 units plus the null, 6 bytes.
    const std::wstring text = wideFromUtf8(value);
    // Stored with its terminating null.
    return setValue(place, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

bool WindowsRegistry::writeDword(const RegistryPlace &place, std::uint32_t value)
{
    const DWORD stored = value;
    return setValue(place, REG_DWORD, &stored, sizeof stored);
}

bool WindowsRegistry::deleteValue(const RegistryPlace &place)
{
    // Opens without creating, so deleting from a missing key leaves no empty key behind. A missing
    // key and a missing value both give false.
    HKEY key = writableKey(place, false);
    if (!key)
        return false;
    const std::wstring name = wideFromUtf8(place.name);
    const LSTATUS status = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace tarvolin::host
