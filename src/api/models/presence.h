// What the backend says about a person's presence: status, status line, game and live stream.
#pragma once

#include "api/json_value.h"
#include "api/models/live_stream.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct Presence
{
    QString accountId;
    QString status;   // "online", "idle", "busy", "invisible" or "offline"
    std::optional<QString> customStatus;   // the status line: emoji and text
    std::optional<QString> activity;
    std::optional<QDateTime> activitySince;
    std::optional<QString> gameId;
    bool mobile = false;
    std::optional<LiveStream> stream;

    static Presence fromJson(const JsonValue &value);
};
