// The square part of a source picture that an upload keeps, in source pixels.
#pragma once

#include <QJsonObject>

#include <cstdint>

struct Crop
{
    std::int64_t x = 0;   // left edge
    std::int64_t y = 0;   // top edge
    std::int64_t size = 0;

    QJsonObject toJson() const
    {
        return {{QStringLiteral("x"), qint64(x)},
                {QStringLiteral("y"), qint64(y)},
                {QStringLiteral("size"), qint64(size)}};
    }
};
