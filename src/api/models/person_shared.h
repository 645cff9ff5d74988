// What the signed-in account shares with one person, for profile cards: servers and friends in
// common, the person's look, pinned games, streaming channel and showcase.
#pragma once

#include "api/json_value.h"
#include "api/models/look.h"
#include "api/models/member.h"
#include "api/models/showcase.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

// A server both belong to.
struct MutualGuild
{
    std::optional<QString> iconUrl;
    QString id;
    QString name;

    static MutualGuild fromJson(const JsonValue &value);
};

struct PersonShared
{
    QDateTime createdAt;   // when the person's account was made
    QList<MutualGuild> mutualGuilds;
    QList<Member> mutualFriends;
    Look look;
    QStringList games;   // pinned game ids
    std::optional<QString> twitchLogin;
    std::optional<Showcase> showcase;

    static PersonShared fromJson(const JsonValue &value);
};

} // namespace tarvolin
