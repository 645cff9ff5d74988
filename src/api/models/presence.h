// What the backend says about a person's presence: status, status line, game and live stream.
#pragma once

#include "api/json_value.h"
#include "api/models/live_stream.h"
#include "api/models/wire_enums.h"

#include <QDateTime>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace tarvolin {

// What fewer people have, kept apart so that the presence of each of thousands stays small.
struct PresenceExtras : QSharedData
{
    std::optional<QDateTime> activitySince;
    std::optional<QString> gameId;
    // Apart, as it is much larger than the rest and far rarer than a game.
    std::shared_ptr<const LiveStream> stream;
};

// Read the rare fields through extras(); copies share them.
struct Presence
{
    QString accountId;
    PresenceStatus status = PresenceStatus::Offline;   // an unknown one reads as offline
    std::optional<QString> customStatus;   // the status line: emoji and text
    std::optional<QString> activity;
    bool mobile = false;
    QSharedDataPointer<PresenceExtras> rare;   // null while every extra is empty

    static Presence fromJson(const JsonValue &value);

    const PresenceExtras &extras() const;
};

// A presence read as strictly, its account id and activity left as texts of the document, for a
// reader that holds presences in a form of its own; valid while the document lives.
struct PresenceView
{
    std::string_view accountId;
    PresenceStatus status = PresenceStatus::Offline;
    std::optional<QString> customStatus;
    std::optional<std::string_view> activity;
    bool mobile = false;
    QSharedDataPointer<PresenceExtras> rare;

    static PresenceView fromJson(const JsonValue &value);
};

} // namespace tarvolin
