// What an invite code leads to, for the join dialog: the server, its counts and pictures, and the
// channel it opens, if any.
#pragma once

#include "api/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

struct InvitePreview
{
    QString code;   // the code that was looked up
    QString guildId;
    QString guildName;
    QString guildAbout;
    std::optional<QString> guildIconUrl;
    std::optional<QString> guildCoverUrl;
    std::optional<QString> guildCoverScene;
    qint64 memberCount = 0;
    qint64 onlineCount = 0;
    qint64 voiceCount = 0;
    QStringList onlineAvatarUrls;
    std::optional<QString> channelId;
    std::optional<QString> channelName;
    std::optional<qint64> channelCount;   // people in that channel now
    QStringList channelAvatarUrls;

    static InvitePreview fromJson(const QString &code, const JsonValue &value);
};

} // namespace tarvolin
