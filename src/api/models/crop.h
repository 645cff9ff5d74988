// The square part of a source picture that an upload keeps, in source pixels.
#pragma once

#include "api/ordered_json.h"

#include <cstdint>

namespace tarvolin {

struct Crop
{
    std::int64_t x = 0;   // left edge
    std::int64_t y = 0;   // top edge
    std::int64_t size = 0;

    // x, y and size in that order.
    OrderedJsonObject toJson() const
    {
        OrderedJsonObject json;
        json.insert(QStringLiteral("x"), qint64(x))
            .insert(QStringLiteral("y"), qint64(y))
            .insert(QStringLiteral("size"), qint64(size));
        return json;
    }
};

} // namespace tarvolin
