// A person's live broadcast on their linked streaming channel.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

struct LiveStream
{
    QString login;   // the channel's login, which opens its page
    QString title;
    QDateTime startedAt;
    std::optional<QString> game;
    std::optional<QString> thumbnailUrl;
    std::optional<qint64> viewers;

    static LiveStream fromJson(const JsonValue &value);
};

} // namespace tarvolin
