// What the server profile page holds before it is saved, and which of it counts as a change
// against the server as the store has it now.
#pragma once

#include "api/models/guild_view.h"
#include "ui/common/fitted.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvolin {

// A new icon, or its removal without a picture.
struct PendingIcon
{
    std::optional<Fitted> picture;
};

// An uploaded picture, or a built-in scene without bytes ("" for no cover).
struct PendingCover
{
    std::optional<QByteArray> bytes;
    QString scene;
};

struct OverviewEdits
{
    QString name;
    QString about;
    std::optional<PendingIcon> icon;
    std::optional<PendingCover> cover;
    std::optional<bool> everyoneInvites;

    static OverviewEdits of(const Guild &guild);
    // The role every member holds, if the server has one.
    static const Role *everyone(const GuildView &view);

    // A blank name never counts as a change.
    bool nameChanged(const Guild &guild) const;
    bool aboutChanged(const Guild &guild) const;
    bool invitesChanged(const GuildView &view) const;
    bool dirty(const GuildView &view) const;
    // Whether every member may invite, as chosen or as the server has it.
    bool everyoneMayInvite(const GuildView &view) const;
};

// The six built-in cover scenes, in the order they are offered.
QStringList coverScenes();

} // namespace tarvolin
