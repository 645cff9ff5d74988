// Tables of JSON that a model reader must refuse with a FormatError naming the failing key.
#pragma once

#include "api/json_value.h"

#include <gtest/gtest.h>

namespace tarvolin {

struct RefusedRead {
    const char *name;
    void (*read)(const JsonValue &);
    const char *json;
    const char *path;   // where the read fails
};

template<typename T>
void readAs(const JsonValue &value)
{
    (void)T::fromJson(value);
}

inline void expectRefused(const RefusedRead &c)
{
    const JsonValue value = JsonValue::parse(c.json);
    try {
        c.read(value);
        ADD_FAILURE() << "read without error";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.path(), c.path) << error.what();
    }
}

} // namespace tarvolin
