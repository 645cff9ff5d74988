// What the backend says about a person's presence: status, status line, game and live stream.
#pragma once

#include "api/json_value.h"
#include "api/models/live_stream.h"
#include "api/models/wire_enums.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

struct Presence
{
    QString accountId;
    PresenceStatus status = PresenceStatus::Offline;   // an unknown one reads as offline
    std::optional<QString> customStatus;   // the status line: emoji and text
    std::optional<QString> activity;
    std::optional<QDateTime> activitySince;
    std::optional<QString> gameId;
    bool mobile = false;
    std::shared_ptr<const LiveStream> stream;   // rare: held apart, so a presence stays small

    static Presence fromJson(const JsonValue &value);
};
