// One line of a server's audit log: who did what, to what, why and when.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QString>

namespace tarvolin {

struct AuditEntry
{
    QString action;   // an action code such as "role.update"
    QString actorName;
    QString target;
    QString reason;
    QDateTime createdAt;

    static AuditEntry fromJson(const JsonValue &value);
};

} // namespace tarvolin
