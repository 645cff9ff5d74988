// The members of one object that a reader wants, found in a single pass over the object instead
// of a search per key:
//     const JsonFields<"id", "name"> f(value);
//     f.get<"id">().text();
// A key the object lacks reads as absent (and names "parent.key" when a required read fails);
// of repeated keys the first counts. The fields borrow from `value`: keep the object alive, and
// copy a field to keep it beyond the JsonFields.
#pragma once

#include "api/json_value.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

template<std::size_t N>
struct JsonKey
{
    consteval JsonKey(const char (&key)[N]) { std::copy_n(key, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
    char text[N] = {};
};

class JsonFieldReader
{
protected:
    static void read(const JsonValue &object, const std::string_view *keys, JsonValue *fields,
                     std::size_t count);
};

template<JsonKey... Keys>
class JsonFields : JsonFieldReader
{
public:
    explicit JsonFields(const JsonValue &object) { read(object, kKeys.data(), m_fields.data(), kCount); }
    JsonFields(JsonValue &&) = delete;   // would borrow from a value about to go

    template<JsonKey Key>
    const JsonValue &get() const
    {
        constexpr std::size_t index = indexOf(Key.view());
        static_assert(index < kCount, "not one of the keys read");
        return m_fields[index];
    }

private:
    static constexpr std::size_t kCount = sizeof...(Keys);
    static constexpr std::array<std::string_view, kCount> kKeys{Keys.view()...};

    static consteval std::size_t indexOf(std::string_view key)
    {
        for (std::size_t i = 0; i < kCount; ++i) {
            if (kKeys[i] == key)
                return i;
        }
        return kCount;
    }

    std::array<JsonValue, kCount> m_fields;
};
