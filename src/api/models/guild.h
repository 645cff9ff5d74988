// The record of a server: name, owner, description and pictures.
#pragma once

#include "api/json_value.h"

#include <QString>

#include <optional>

namespace tarvolin {

struct Guild
{
    QString id;
    QString name;
    QString ownerId;
    QString about;
    bool official = false;
    std::optional<QString> iconUrl;
    std::optional<QString> coverUrl;
    std::optional<QString> coverScene;   // a built-in cover scene

    static Guild fromJson(const JsonValue &value);
};

} // namespace tarvolin
