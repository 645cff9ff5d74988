// One banned account of a server, with the reason and time of the ban.
#pragma once

#include "api/json_value.h"
#include "api/models/member.h"

#include <QDateTime>
#include <QString>

namespace tarvolin {

struct Ban
{
    Member member;   // read from the same object
    QString reason;
    QDateTime createdAt;

    static Ban fromJson(const JsonValue &value);
};

} // namespace tarvolin
