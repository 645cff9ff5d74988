/*
 * Decides which entries each sidebar menu has, in which order and in which groups, from the
 * channel's kind and the viewer's permissions. The builders return plain entries, and the icon and
 * label functions turn a channel or server entry into what the menu shows. A group is added only
 * when it has entries, so no divider stands next to nothing. Nothing is kept between calls: a
 * change of rights or preferences shows once the menu is built again.
 */
#include "ui/sidebars/sidebar_menus.h"

#include "l10n/l10n.h"
#include "state/preferences/preferences.h"

namespace tarvolin {

namespace {
const QString kTicked = QStringLiteral("✓");
}  // namespace

QList<QList<ChannelAct>> channelActs(const Channel &channel, bool hasEnter, bool canInvite, bool canManage)
{
    QList<QList<ChannelAct>> groups;
    QList<ChannelAct> joining;
    if (hasEnter)
        joining.append(ChannelAct::Enter);
    if (channel.kind == ChannelKind::Voice && canInvite)
        joining << ChannelAct::Invite << ChannelAct::CopyLink;
    if (!joining.isEmpty())
        groups.append(joining);
    QList<ChannelAct> own;
    if (channel.kind == ChannelKind::Text)
        own.append(ChannelAct::Favorite);
    if (canManage)
        own.append(ChannelAct::Settings);
    if (channel.kind != ChannelKind::Category)
        own.append(ChannelAct::Notify);
    if (!own.isEmpty())
        groups.append(own);
    // Delete stands in a group of its own, so a divider keeps it apart from the everyday entries.
    if (canManage)
        groups.append({ChannelAct::Delete});
    return groups;
}

QString channelActIcon(ChannelAct act)
{
    // There is no default case, so a compiler that checks enum switches can point out an entry
    // added without an icon. The empty string after the switch covers values outside the enum.
    switch (act) {
    case ChannelAct::Enter:
        return QStringLiteral("volume");
    case ChannelAct::Invite:
        return QStringLiteral("user-plus");
    case ChannelAct::CopyLink:
        return QStringLiteral("link");
    case ChannelAct::Favorite:
        return QStringLiteral("star");
    case ChannelAct::Settings:
        return QStringLiteral("settings");
    case ChannelAct::Notify:
        return QStringLiteral("bell");
    case ChannelAct::Delete:
        return QStringLiteral("trash");
    }
    return {};
}

// `atHand` matters for Favorite alone, which names what choosing it will do: remove the channel
// when it is already there, add it otherwise. Settings and Delete have their own wording for a
// category.
QString channelActLabel(ChannelAct act, const Channel &channel, bool atHand)
{
    const L10n &l10n = L10n::of();
    const bool category = channel.kind == ChannelKind::Category;
    switch (act) {
    case ChannelAct::Enter:
        return l10n.joinChannel();
    case ChannelAct::Invite:
        return l10n.inviteToChannel();
    case ChannelAct::CopyLink:
        return l10n.copyChannelLink();
    case ChannelAct::Favorite:
        return atHand ? l10n.removeFromAtHand()
                      : l10n.keepAtHand();
    case ChannelAct::Settings:
        return category ? l10n.editCategory()
                        : l10n.editChannel();
    case ChannelAct::Notify:
        return l10n.notifications();
    case ChannelAct::Delete:
        return category ? l10n.deleteCategory()
                        : l10n.deleteChannel();
    }
    return {};
}

// The owner passes without a look at the permissions; for others any one of the five is enough.
// The Invite permission isn't among them, so an account with that right alone gets false.
bool mayOpenServerSettings(const GuildView &view, const QString &accountId)
{
    if (view.isOwner(accountId))
        return true;
    for (const Permission permission : {Permission::ManageServer, Permission::ManageRoles, Permission::ManageChannels,
                                        Permission::ManageExpressions, Permission::KickBan}) {
        if (view.can(permission))
            return true;
    }
    return false;
}

// A member with the Invite right alone gets {Invite, Notify, HideMuted} and {Report, Leave} on an
// ordinary server. `canOpenSettings` is taken as given and not checked against the view, so the
// caller must work it out for the same account.
QList<QList<ServerAct>> serverActs(const GuildView &view, const QString &myId, bool canOpenSettings)
{
    QList<QList<ServerAct>> groups;
    QList<ServerAct> mine;
    if (view.can(Permission::Invite))
        mine.append(ServerAct::Invite);
    // These two need no permission, so the first group always has entries and is added without a
    // check.
    mine << ServerAct::Notify << ServerAct::HideMuted;
    groups.append(mine);
    QList<ServerAct> server;
    if (view.can(Permission::ManageChannels))
        server.append(ServerAct::Channel);
    if (canOpenSettings)
        server.append(ServerAct::Settings);
    if (!server.isEmpty())
        groups.append(server);
    // The owner gets none of these entries. On an official server others see the Note in place of
    // both Report and Leave.
    if (!view.isOwner(myId))
        groups.append(view.guild.official ? QList<ServerAct>{ServerAct::Note}
                                          : QList<ServerAct>{ServerAct::Report, ServerAct::Leave});
    return groups;
}

QString serverActIcon(ServerAct act)
{
    switch (act) {
    case ServerAct::Invite:
        return QStringLiteral("invite");
    case ServerAct::Channel:
        return QStringLiteral("plus");
    case ServerAct::Notify:
        return QStringLiteral("bell");
    case ServerAct::HideMuted:
        return QStringLiteral("eye-off");
    case ServerAct::Settings:
        return QStringLiteral("settings");
    case ServerAct::Report:
        return QStringLiteral("flag");
    case ServerAct::Leave:
        return QStringLiteral("logout");
    case ServerAct::Note:
        return QStringLiteral("info");
    }
    return {};
}

QString serverActLabel(ServerAct act)
{
    const L10n &l10n = L10n::of();
    switch (act) {
    case ServerAct::Invite:
        return l10n.invitePeople();
    case ServerAct::Channel:
        return l10n.createChannel();
    case ServerAct::Notify:
        return l10n.notifications();
    case ServerAct::HideMuted:
        return l10n.hideMutedChannels();
    case ServerAct::Settings:
        return l10n.serverSettings();
    case ServerAct::Report:
        return l10n.report();
    case ServerAct::Leave:
        return l10n.leaveServer();
    case ServerAct::Note:
        return l10n.theOfficialServerCantBe();
    }
    return {};
}

// Volume and Sounds depend on `otherHere`, moving and disconnecting on the MoveMembers right, and
// neither half needs the other. With text channel T, voice channels A and B, the person in A, the
// right held and `otherHere` false, the result is {Move B} and {Disconnect}. With neither
// condition met it is empty.
QList<QList<VoiceMenuEntry>> voiceMenu(const GuildView &view, const QString &stateChannelId, bool otherHere)
{
    using Kind = VoiceMenuEntry::Kind;
    const bool canMove = view.can(Permission::MoveMembers);
    QList<QList<VoiceMenuEntry>> groups;
    if (otherHere) {
        // Two groups of one entry each, so that a divider comes between them.
        groups.append({VoiceMenuEntry{Kind::Volume, {}, {}}});
        groups.append({VoiceMenuEntry{Kind::Sounds, {}, {}}});
    }
    if (!canMove)
        return groups;
    QList<VoiceMenuEntry> moves;
    for (const Channel &channel : view.channels) {
        // The channel the person is in is left out, as moving them there would change nothing. The
        // others keep the order of view.channels.
        if (channel.kind == ChannelKind::Voice && channel.id != stateChannelId)
            moves.append(VoiceMenuEntry{Kind::Move, channel.id, channel.name});
    }
    // With no other voice channel there is nowhere to move to, but Disconnect is still offered
    // below.
    if (!moves.isEmpty())
        groups.append(moves);
    groups.append({VoiceMenuEntry{Kind::Disconnect, {}, {}}});
    return groups;
}

MessageAction soundsMutedItem(const Preferences &preferences, const QString &accountId, const QString &name,
                              std::function<void()> toggle)
{
    MessageAction item;
    item.icon = QStringLiteral("audio-lines");
    item.label = L10n::of().noSoundsFrom(name);
    item.action = std::move(toggle);
    // The tick reflects the preferences at this moment. The item doesn't follow later changes, so
    // it has to be built anew each time the menu opens.
    if (preferences.soundsMuted().contains(accountId))
        item.detail = kTicked;
    return item;
}

} // namespace tarvolin
