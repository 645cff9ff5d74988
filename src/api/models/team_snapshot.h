// One team session as the server last described it: its fixed head plus the raw team object, from
// which the team finder takes the rest on demand; and one page of such sessions.
#pragma once

#include "api/json_value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvolin {

struct TeamSnapshot
{
    JsonValue team;   // the whole team object as received; shares its document
    QString id;
    QString roomId;
    QString gameId;
    std::int64_t revision = 0;   // a higher one is newer

    static TeamSnapshot fromJson(const JsonValue &v);

    // The texts of the list under `key` of the team; absent gives none.
    QStringList list(std::string_view key) const;
    // The text members of the object under `key` of the team; absent gives none.
    QHash<QString, QString> strings(std::string_view key) const;
};

struct TeamPageData
{
    QList<TeamSnapshot> items;
    QHash<QString, std::int64_t> perGame;   // open sessions by game id
    bool personal = false;                  // the list is fitted to the account
    std::int64_t total = 0;                 // sessions in the whole result
    std::optional<QString> cursor;          // none on the last page

    static TeamPageData fromJson(const JsonValue &v);
};

} // namespace tarvolin
