// The system registry as the host services read and write it: text, binary and 32-bit values of
// the current user's and the machine's trees, always in the 64-bit view. Every read fails alike:
// a missing value, another type and a value past the size asked all give nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin::host {

enum class RegistryRoot { CurrentUser, LocalMachine };

struct RegistryPlace
{
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string_view key;
    std::string_view name;
};

class Registry
{
public:
    virtual ~Registry() = default;

    // `maxBytes` counts the stored UTF-16 form with its terminating null.
    virtual std::optional<std::string> readText(const RegistryPlace &place, std::size_t maxBytes) = 0;
    virtual std::optional<std::string> readBinary(const RegistryPlace &place, std::size_t maxBytes) = 0;
    virtual std::optional<std::uint32_t> readDword(const RegistryPlace &place) = 0;
    // Writes create the key when needed; results say whether the system took the change.
    virtual bool writeText(const RegistryPlace &place, std::string_view value) = 0;
    virtual bool writeDword(const RegistryPlace &place, std::uint32_t value) = 0;
    virtual bool deleteValue(const RegistryPlace &place) = 0;
};

// The UTF-16 size of `text` with its terminator, as the registry stores it.
std::size_t storedTextBytes(std::string_view text);

} // namespace tarvolin::host
