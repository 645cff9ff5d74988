// What the sidebars and the member list open that other parts of the app build: server and
// channel dialogs, the notification dialog, profiles, the member menu, the switcher, the new
// group dialog, a person's volume and the team finder's rows. An entry left empty does nothing,
// so the rows that lead to it stay visible until the part that answers it is connected.
#pragma once

#include "api/models/channel.h"
#include "api/models/guild_view.h"
#include "api/models/member.h"
#include "ui/sidebars/sidebar_row.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct SidebarSeams
{
    std::function<void(QWidget *context, const QString &guildId)> openInvite;
    std::function<void(QWidget *context, const QString &guildId, std::optional<QString> parentId)>
        createChannel;
    // The notification dialog of a server, channel or conversation; `inherits` offers "As on the
    // server".
    std::function<void(QWidget *context, const QString &name, const QString &targetId, bool inherits)>
        openNotify;
    std::function<void(QWidget *context, const QString &guildId)> openServerSettings;
    std::function<void(QWidget *context, const QString &guildId)> reportServer;
    std::function<void(QWidget *context, const QString &guildId, const Channel &channel)>
        openChannelSettings;
    std::function<void(QWidget *context, const QString &guildId, const Channel &channel)>
        openVoiceInvite;
    std::function<void(QWidget *context, const QString &guildId, const QString &channelId)>
        copyChannelLink;
    // `position` is global.
    std::function<void(QWidget *context, QPoint position, const QString &guildId, const Member &member)>
        memberMenu;
    // The profile card anchored at `anchor` (global) beside the context.
    std::function<void(QWidget *context, QRect anchor, const QString &accountId)> openProfile;
    std::function<void(QWidget *context)> openSwitcher;
    std::function<void(QWidget *context)> openNewGroup;
    // The volume control of a person in my voice room.
    std::function<void(QWidget *context, const QString &accountId)> openVolume;
    // The rows of the server's team sessions under "Game sessions"; none until the team finder
    // gives them.
    std::function<QList<SidebarRow>(const GuildView &view)> sessionRows;
    // A game header of several team sessions was tapped: its sessions expand or fold.
    std::function<void(const QString &gameId)> toggleSessionGame;
    // Shows the page of my team's room.
    std::function<void()> openTeam;
    // The team sessions loaded in the find-a-team list.
    std::function<int()> findTeamsCount;
    // Whether the account may open a server settings page other than Invites.
    std::function<bool(const GuildView &view, const QString &accountId)> canOpenServerSettings =
        [](const GuildView &view, const QString &accountId) {
            if (view.isOwner(accountId))
                return true;
            for (const char *permission : {"manageServer", "manageRoles", "manageChannels",
                                           "manageExpressions", "kickBan"}) {
                if (view.can(QString::fromLatin1(permission)))
                    return true;
            }
            return false;
        };
};

// Runs a seam when it is connected.
template<typename Seam, typename... Args>
void runSeam(const Seam &seam, Args &&...args)
{
    if (seam)
        seam(std::forward<Args>(args)...);
}
