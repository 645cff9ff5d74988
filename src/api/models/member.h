// A person as a member of a server or a conversation.
#pragma once

#include "api/json_value.h"
#include "api/models/message_id.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

struct Member
{
    MessageId accountId;   // held as its number: lists of thousands are keyed by it
    QString username;
    QString displayName;
    std::optional<QString> avatarUrl;
    QStringList roleIds;
    std::optional<QDateTime> timeoutUntil;
    std::optional<QString> nick;   // the name in this server
    std::optional<QString> bio;    // the profile text for this server
    bool ownAvatar = false;        // the picture was set for this server

    static Member fromJson(const JsonValue &value);

    // The member may not take part now.
    bool timedOut() const;
};

} // namespace tarvolin
