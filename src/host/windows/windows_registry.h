// The registry of the running system: the 64-bit view of the current user's and the machine's
// trees.
#pragma once

#include "host/services/registry.h"

namespace tarvolin::host {

class WindowsRegistry : public Registry
{
public:
    std::optional<std::string> readText(const RegistryPlace &place, std::size_t maxBytes) override;
    std::optional<std::string> readBinary(const RegistryPlace &place, std::size_t maxBytes) override;
    std::optional<std::uint32_t> readDword(const RegistryPlace &place) override;
    bool writeText(const RegistryPlace &place, std::string_view value) override;
    bool writeDword(const RegistryPlace &place, std::uint32_t value) override;
    bool deleteValue(const RegistryPlace &place) override;
};

} // namespace tarvolin::host
