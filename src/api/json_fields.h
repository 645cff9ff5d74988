// The members of one object that a reader wants, found in a single pass over the object instead
// of a search per key:
//     const JsonFields<"id", "name"> f(value);
//     f.get<"id">().text();
// A key the object lacks reads as absent (and names "parent.key" when a required read fails);
// of repeated keys the first counts. The fields borrow from `value`: keep the object alive, and
// copy a field to keep it beyond the JsonFields.
#pragma once

#include "api/json_field_reader.h"
#include "api/json_value.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

namespace tarvolin {

template<std::size_t N>
struct JsonKey
{
    consteval JsonKey(const char (&key)[N]) { std::copy_n(key, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
    char text[N] = {};
};

template<JsonKey... Keys>
class JsonFields : JsonFieldReader
{
public:
    explicit JsonFields(const JsonValue &object)
    {
        read(object, kKeys.data(), kByLength.starts.data(), kByLength.order.data(), fields(),
             kCount);
    }
    JsonFields(JsonValue &&) = delete;   // would borrow from a value about to go
    JsonFields(const JsonFields &) = delete;
    JsonFields &operator=(const JsonFields &) = delete;
    ~JsonFields() { std::destroy_n(fields(), kCount); }

    template<JsonKey Key>
    const JsonValue &get() const
    {
        constexpr std::size_t index = indexOf(Key.view());
        static_assert(index < kCount, "not one of the keys read");
        return std::launder(reinterpret_cast<const JsonValue *>(m_storage))[index];
    }

private:
    static constexpr std::size_t kCount = sizeof...(Keys);
    static_assert(kCount <= kMaxKeys, "the keys found are kept in one 64-bit mask");
    static constexpr std::array<std::string_view, kCount> kKeys{Keys.view()...};

    struct ByLength
    {
        std::array<std::uint8_t, kGroups + 1> starts{};
        std::array<std::uint8_t, kCount> order{};
    };
    static constexpr ByLength groupedByLength()
    {
        ByLength grouped;
        std::size_t at = 0;
        for (std::size_t group = 0; group < kGroups; ++group) {
            grouped.starts[group] = std::uint8_t(at);
            for (std::size_t i = 0; i < kCount; ++i) {
                if (groupOf(kKeys[i].size()) == group)
                    grouped.order[at++] = std::uint8_t(i);
            }
        }
        grouped.starts[kGroups] = std::uint8_t(at);
        return grouped;
    }
    static constexpr ByLength kByLength = groupedByLength();

    // constexpr rather than consteval: clang 14 refuses a consteval call in a constant here.
    static constexpr std::size_t indexOf(std::string_view key)
    {
        for (std::size_t i = 0; i < kCount; ++i) {
            if (kKeys[i] == key)
                return i;
        }
        return kCount;
    }

    JsonValue *fields() { return std::launder(reinterpret_cast<JsonValue *>(m_storage)); }

    // Raw storage that read() fills: values made one by one cost far less than an array of them
    // cleared first, for readers that run per object of a large document.
    alignas(JsonValue) std::byte m_storage[kCount * sizeof(JsonValue)];
};

} // namespace tarvolin
