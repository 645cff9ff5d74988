// One signed-in session of the account, as the devices page lists it.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QString>

namespace tarvolin {

struct Device
{
    QString id;
    QString device;   // a description of the device; may be empty
    QDateTime lastSeenAt;
    bool current = false;   // the session of this client

    static Device fromJson(const JsonValue &value);
};

} // namespace tarvolin
