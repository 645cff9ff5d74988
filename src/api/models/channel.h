// A server channel (category, text or voice), or the text channel of a direct or group
// conversation. The store moves its last message, last read mark and mention count in place.
#pragma once

#include "api/json_value.h"
#include "api/models/message_id.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

enum class ChannelKind { Category, Text, Voice };

struct Channel
{
    QString id;
    QString name;
    QString topic;
    ChannelKind kind = ChannelKind::Text;
    std::optional<QString> parentId;   // the category holding the channel
    qint64 position = 0;
    qint64 voiceLimit = 0;    // 0 or less: no limit
    qint64 slowSeconds = 0;   // 0: off
    bool isPrivate = false;   // seen only by the roles in `see` and the owner
    bool canWrite = true;
    QStringList see;
    std::optional<QStringList> write;   // none: not restricted by role
    MessageId lastMessageId = QStringLiteral("0");
    MessageId lastReadId = QStringLiteral("0");
    qint64 mentionCount = 0;

    static Channel fromJson(const JsonValue &value);
    // A last message or read mark as sent; absent or null is "0", none yet.
    static MessageId markOf(const JsonValue &value);

    // A message newer than the read mark exists.
    bool unread() const;
    // How the channel is named in text: "#general" for text channels and categories, the bare
    // name for a voice channel.
    QString place() const;
};

} // namespace tarvolin
