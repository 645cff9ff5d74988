// The signed-in account: identity, privacy choices, status, look and pinned games.
#pragma once

#include "api/json_value.h"
#include "api/models/custom_status.h"
#include "api/models/look.h"
#include "api/models/wire_enums.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

struct Me
{
    QString id;
    QString username;
    QString displayName;
    PresenceStatus status = PresenceStatus::Online;   // an unknown one reads as online
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    // The privacy choices, read from the "privacy" object.
    QString friendRequests = QStringLiteral("everyone");   // "everyone" or "servers"
    QString messageRequests = QStringLiteral("servers");   // "servers" or "friends"
    bool showGame = true;
    bool recordPlay = true;
    bool shareCommon = false;
    bool shareHours = false;
    bool teen = false;
    std::optional<CustomStatus> customStatus;
    std::optional<QString> activity;
    // Set exactly when a Discord account is linked; "" when its name was not sent.
    std::optional<QString> discordName;
    Look look;
    QStringList games;   // pinned game ids
    QString intro = QStringLiteral("done");   // "new", "later", "done" or "skipped"

    static Me fromJson(const JsonValue &value);
};

} // namespace tarvolin
