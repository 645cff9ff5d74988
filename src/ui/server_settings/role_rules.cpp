/*
 * Supplies the fixed tables and the decisions behind the roles page, without touching any widget
 * or store. The role editor builds its switches from the groups, titles and hints, and its colour
 * row from the swatches. RoleForm is the editable copy of a role, taken with of() and compared
 * again with differsFrom() to find unsaved edits.
 */
#include "ui/server_settings/role_rules.h"

#include "l10n/l10n.h"

namespace tarvolin {

// The order here is the order of the switches on screen. A right left out of these groups gets no
// switch, even if it has a title and a hint.
QList<PermissionGroup> permissionGroups(const L10n &l10n)
{
    return {
        {l10n.managing(), l10n.managingNote(),
         {Permission::ManageServer, Permission::ManageChannels, Permission::ManageRoles, Permission::ManageExpressions}},
        {l10n.people(), l10n.peopleNote(), {Permission::Invite, Permission::KickBan}},
        {l10n.messagesGroup(), {}, {Permission::ManageMessages, Permission::MentionAll, Permission::Pin}},
        {l10n.voice(), {}, {Permission::Speak, Permission::MoveMembers, Permission::Soundboard}},
    };
}

QString permissionTitle(const L10n &l10n, Permission permission)
{
    // There is no default case, so compilers that check enum switches can warn when a new right
    // has no title. The empty string after the switch covers a value outside the enum.
    switch (permission) {
    case Permission::ManageServer:
        return l10n.permManageServer();
    case Permission::ManageChannels:
        return l10n.permManageChannels();
    case Permission::ManageRoles:
        return l10n.permManageRoles();
    case Permission::ManageExpressions:
        return l10n.permManageExpressions();
    case Permission::Invite:
        return l10n.permInvite();
    case Permission::KickBan:
        return l10n.permKickBan();
    case Permission::ManageMessages:
        return l10n.permManageMessages();
    case Permission::MentionAll:
        return l10n.permMentionAll();
    case Permission::Pin:
        return l10n.permPin();
    case Permission::Speak:
        return l10n.permSpeak();
    case Permission::MoveMembers:
        return l10n.permMoveMembers();
    case Permission::Soundboard:
        return l10n.permSoundboard();
    }
    return {};
}

QString permissionHint(const L10n &l10n, Permission permission)
{
    switch (permission) {
    case Permission::ManageServer:
        return l10n.permManageServerHint();
    case Permission::ManageChannels:
        return l10n.permManageChannelsHint();
    case Permission::ManageRoles:
        return l10n.permManageRolesHint();
    case Permission::ManageExpressions:
        return l10n.permManageExpressionsHint();
    case Permission::Invite:
        return l10n.permInviteHint();
    case Permission::KickBan:
        return l10n.permKickBanHint();
    case Permission::ManageMessages:
        return l10n.permManageMessagesHint();
    case Permission::MentionAll:
        return l10n.permMentionAllHint();
    case Permission::Pin:
        return l10n.permPinHint();
    case Permission::Speak:
        return l10n.permSpeakHint();
    case Permission::MoveMembers:
        return l10n.permMoveMembersHint();
    case Permission::Soundboard:
        return l10n.permSoundboardHint();
    }
    return {};
}

QList<std::optional<qint64>> roleSwatches()
{
    return {0xE0679F, 0x4FA3E0, 0x4CC38A, 0x9B7BFF, 0xE07A4F, 0xC9C26B, 0x5FC4C9, std::nullopt};
}

// A selected id that is no longer in the list falls through to the same choice as no selection.
// With roles Admin, Mods and everyone, in that order, a viewer who outranks only Mods gets Mods;
// one who outranks none gets everyone, the last.
std::optional<Role> shownRole(const GuildView &view, const std::optional<QString> &selectedId,
                              const QString &viewerId, const QStringList &viewerRoleIds)
{
    if (view.roles.isEmpty())
        return std::nullopt;
    if (selectedId) {
        for (const Role &role : view.roles) {
            if (role.id == *selectedId)
                return role;
        }
    }
    for (const Role &role : view.roles) {
        if (!role.everyone && view.outranksRole(viewerId, viewerRoleIds, role))
            return role;
    }
    return view.roles.last();
}

RoleForm RoleForm::of(const Role &role)
{
    return {role.name, role.color, role.permissions};
}

// Only the form's name is trimmed, so typing "Mods " over "Mods" is no edit, while operator==
// would tell the two apart. No colour differs from black, because an empty optional is not equal
// to 0.
bool RoleForm::differsFrom(const Role &role) const
{
    return name.trimmed() != role.name || color != role.color || permissions != role.permissions;
}

} // namespace tarvolin
