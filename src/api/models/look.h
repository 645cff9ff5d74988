// The profile look of an account or a person: profile text, card cover and avatar frame.
#pragma once

#include "api/json_value.h"

#include <QString>

#include <optional>

namespace tarvolin {

struct Look
{
    QString bio;
    // "#" and six hexadecimal digits for a colour, or the name of a built-in cover scene.
    std::optional<QString> cover;
    std::optional<QString> frame;

    // Reads the top-level "bio", "cover" and "frame" of an account or person object.
    static Look fromJson(const JsonValue &value);

    // The cover's colour (0xRRGGBB, no alpha) when the cover is "#" and hexadecimal digits.
    std::optional<qint64> coverColor() const;
    // The picture of a built-in cover scene.
    std::optional<QString> coverAsset() const;
};

} // namespace tarvolin
