// A role of a server: its rank, colour and the permissions it grants.
#pragma once

#include "api/json_value.h"

#include <QSet>
#include <QString>

#include <optional>

namespace tarvolin {

struct Role
{
    QString id;
    QString name;
    std::optional<qint64> color;   // 0xRRGGBB; none is no colour
    qint64 position = 0;           // a lower position is a higher role
    QSet<QString> permissions;     // permission names such as "manageRoles"
    bool everyone = false;         // the role every member holds

    static Role fromJson(const JsonValue &value);
};

} // namespace tarvolin
