// A JSON object kept as raw member texts, so model tests can change one key of a good object and
// numbers keep their exact spelling (5 stays an integer, 5.0 a real).
#pragma once

#include "api/json_value.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarvolin {

class JsonFields
{
public:
    JsonFields(std::initializer_list<std::pair<std::string, std::string>> members)
        : m_members(members)
    {
    }

    // The same object with `key` set to the raw JSON `value` (added when missing).
    JsonFields with(const std::string &key, std::string value) const
    {
        JsonFields copy = *this;
        for (auto &member : copy.m_members) {
            if (member.first == key) {
                member.second = std::move(value);
                return copy;
            }
        }
        copy.m_members.emplace_back(key, std::move(value));
        return copy;
    }

    JsonFields without(const std::string &key) const
    {
        JsonFields copy = *this;
        std::erase_if(copy.m_members, [&](const auto &member) { return member.first == key; });
        return copy;
    }

    std::string text() const
    {
        std::string out = "{";
        for (const auto &[key, value] : m_members) {
            if (out.size() > 1)
                out += ',';
            out += '"' + key + "\":" + value;
        }
        return out + '}';
    }

    // The object as the only element of a list.
    std::string listed() const { return '[' + text() + ']'; }

private:
    std::vector<std::pair<std::string, std::string>> m_members;
};

// A JSON list of raw element texts.
inline std::string jsonList(std::initializer_list<std::string> items)
{
    std::string out = "[";
    for (const std::string &item : items) {
        if (out.size() > 1)
            out += ',';
        out += item;
    }
    return out + ']';
}

// One malformed input of a model's reader and the key path its error must name.
struct BadJson
{
    std::string name;
    std::string json;
    std::string path;
};

inline void PrintTo(const BadJson &c, std::ostream *os)
{
    *os << c.name << ": " << c.json;
}

// The key path named by the FormatError that `fn` throws, or "(no error)".
template<typename Fn>
std::string failurePath(Fn fn)
{
    try {
        fn();
    } catch (const FormatError &error) {
        return error.path();
    }
    return "(no error)";
}

// Reads `c.json` with `read` and expects a FormatError that names `c.path`.
template<typename Read>
void expectFormatError(const BadJson &c, Read read)
{
    EXPECT_EQ(failurePath([&] { read(JsonValue::parse(c.json)); }), c.path) << c.json;
}

} // namespace tarvolin
