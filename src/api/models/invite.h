// An invite link of a server, with its use count and validity.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

struct Invite
{
    QString code;
    QString inviterId;
    qint64 maxUses = 0;   // 0: unlimited
    qint64 uses = 0;
    std::optional<QDateTime> expiresAt;   // none: never

    static Invite fromJson(const JsonValue &value);
};

} // namespace tarvolin
