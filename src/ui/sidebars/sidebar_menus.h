// The entries of the channel sidebar's menus, chosen by kind and permission: a channel's or
// category's context menu, the server menu and the click menu of a person in voice. Each is a
// list of groups, shown with a divider between groups.
#pragma once

#include "api/models/channel.h"
#include "api/models/guild_view.h"
#include "ui/menus/message_action.h"

#include <QList>
#include <QString>

#include <functional>

namespace tarvolin {

class Preferences;

enum class ChannelAct { Enter, Invite, CopyLink, Favorite, Settings, Notify, Delete };
enum class ServerAct { Invite, Channel, Notify, HideMuted, Settings, Report, Leave, Note };

// `hasEnter`: the row joins its voice channel.
QList<QList<ChannelAct>> channelActs(const Channel &channel, bool hasEnter, bool canInvite, bool canManage);
QString channelActIcon(ChannelAct act);
// `atHand`: the channel is among the places at hand.
QString channelActLabel(ChannelAct act, const Channel &channel, bool atHand);

// Whether the account's rights open a server settings page other than Invites.
bool mayOpenServerSettings(const GuildView &view, const QString &accountId);
// `canOpenSettings`: a settings page other than Invites is open to me.
QList<QList<ServerAct>> serverActs(const GuildView &view, const QString &myId, bool canOpenSettings);
QString serverActIcon(ServerAct act);
QString serverActLabel(ServerAct act);

// The groups with only the entries `offered` keeps, and without the groups left empty.
template<typename Entry, typename Offered>
QList<QList<Entry>> keepOffered(const QList<QList<Entry>> &groups, Offered offered)
{
    QList<QList<Entry>> kept;
    for (const QList<Entry> &group : groups) {
        QList<Entry> entries;
        for (const Entry &entry : group) {
            if (offered(entry))
                entries.append(entry);
        }
        if (!entries.isEmpty())
            kept.append(entries);
    }
    return kept;
}

// The click menu of a person in a voice channel.
struct VoiceMenuEntry
{
    enum class Kind { Volume, Sounds, Move, Disconnect };
    Kind kind;
    QString channelId;   // Move
    QString channelName;
};
// `otherHere`: someone else in my voice channel. Empty when the person gets no click menu.
QList<QList<VoiceMenuEntry>> voiceMenu(const GuildView &view, const QString &stateChannelId, bool otherHere);

// The entry that mutes a person's soundboard sounds for me, ticked while they are muted; the
// caller toggles the muting when it is chosen.
MessageAction soundsMutedItem(const Preferences &preferences, const QString &accountId, const QString &name,
                              std::function<void()> toggle);

} // namespace tarvolin
