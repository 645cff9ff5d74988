// The profile showcase of an account: favourite game, games played now and wanted, and the
// online-hours chart.
#pragma once

#include "api/json_value.h"
#include "api/models/online_hours.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

// A game played now, with the role taken in it ("" for none).
struct PlayingGame
{
    QString game;
    QString role;

    static PlayingGame fromJson(const JsonValue &value);
};

// The changes of Showcase::copyWith; what is left empty stays as it is.
struct ShowcaseChanges
{
    // Engaged with none clears the favourite and its note; left empty, the favourite stays.
    std::optional<std::optional<QString>> favorite;
    std::optional<QString> note;
    std::optional<QList<PlayingGame>> playing;
    std::optional<bool> showOnline;
    std::optional<QStringList> wanted;
};

struct Showcase
{
    std::optional<QString> favorite;   // game id
    QString favoriteNote;
    QList<PlayingGame> playing;
    QStringList wanted;   // game ids
    bool showOnline = false;
    std::optional<OnlineHours> online;

    static Showcase fromJson(const JsonValue &value);

    // JSON text for saving, keys in a fixed order; notes and roles trimmed, the empty ones left
    // out; the online chart is never written.
    QByteArray toJson() const;
    Showcase copyWith(const ShowcaseChanges &changes) const;
    // Both would be saved as the same text.
    bool same(const Showcase &other) const;
};

} // namespace tarvolin
