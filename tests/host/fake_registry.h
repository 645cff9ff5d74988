// A registry in memory with the reads' size rules of the real one, for the host services' tests.
#pragma once

#include "host/services/registry.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <variant>

namespace tarvolin::host {

// Keeps values in a map by root, key and name. A value of another type than the one asked for
// reads like a missing one.
class FakeRegistry : public Registry
{
public:
    // A type of its own, so that the variant can tell raw bytes from text although both are held
    // in a string.
    struct Binary
    {
        std::string bytes;
    };
    using Value = std::variant<std::string, Binary, std::uint32_t>;

    void put(const RegistryPlace &place, Value value) { m_values[keyOf(place)] = std::move(value); }
    // Null when nothing is there. The pointer is into the map and ends with the deletion of that
    // value.
    const Value *find(const RegistryPlace &place) const
    {
        const auto at = m_values.find(keyOf(place));
        return at == m_values.end() ? nullptr : &at->second;
    }
    std::size_t size() const { return m_values.size(); }

    std::optional<std::string> readText(const RegistryPlace &place, std::size_t maxBytes) override
    {
        const auto *text = valueOf<std::string>(place);
        // The limit applies to the size the text takes when stored, not to the length of this
        // string; a text over it is refused, not cut.
        if (!text || storedTextBytes(*text) > maxBytes)
            return std::nullopt;
        return *text;
    }
    std::optional<std::string> readBinary(const RegistryPlace &place, std::size_t maxBytes) override
    {
        const auto *binary = valueOf<Binary>(place);
        if (!binary || binary->bytes.size() > maxBytes)
            return std::nullopt;
        return binary->bytes;
    }
    std::optional<std::uint32_t> readDword(const RegistryPlace &place) override
    {
        const auto *number = valueOf<std::uint32_t>(place);
        return number ? std::optional(*number) : std::nullopt;
    }
    bool writeText(const RegistryPlace &place, std::string_view value) override
    {
        put(place, std::string(value));
        return true;
    }
    bool writeDword(const RegistryPlace &place, std::uint32_t value) override
    {
        put(place, value);
        return true;
    }
    // False when there was nothing to delete.
    bool deleteValue(const RegistryPlace &place) override { return m_values.erase(keyOf(place)) > 0; }

private:
    using Key = std::tuple<RegistryRoot, std::string, std::string>;

    // Copies the names into strings of its own, so a stored key does not depend on the place it
    // came from.
    static Key keyOf(const RegistryPlace &place)
    {
        return {place.root, std::string(place.key), std::string(place.name)};
    }
    template<typename T>
    const T *valueOf(const RegistryPlace &place) const
    {
        const Value *value = find(place);
        // get_if gives null when the value is of another type.
        return value ? std::get_if<T>(value) : nullptr;
    }

    std::map<Key, Value> m_values;
};

} // namespace tarvolin::host
