// The rights as people read them, and the rules of the roles page: which role is shown and
// whether a role's form holds edits.
#pragma once

#include "api/models/guild_view.h"
#include "api/models/role.h"
#include "api/models/wire_enums.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolin {

class L10n;

struct PermissionGroup
{
    QString title;
    QString subtitle;   // empty for none
    QList<Permission> permissions;
};

// Managing, People, Messages and Voice, each with its rights in order.
QList<PermissionGroup> permissionGroups(const L10n &l10n);
QString permissionTitle(const L10n &l10n, Permission permission);
QString permissionHint(const L10n &l10n, Permission permission);

// The eight name colours of a role, the last standing for none.
QList<std::optional<qint64>> roleSwatches();

// The role with `selectedId`; else the first role other than the everyone role that the viewer
// outranks; else the last role. None only for a server without roles.
std::optional<Role> shownRole(const GuildView &view, const std::optional<QString> &selectedId,
                              const QString &viewerId, const QStringList &viewerRoleIds);

// What a role's form holds.
struct RoleForm
{
    QString name;
    std::optional<qint64> color;
    QSet<QString> permissions;

    static RoleForm of(const Role &role);
    bool operator==(const RoleForm &other) const = default;
    // The trimmed name, the colour or the rights differ from the role's.
    bool differsFrom(const Role &role) const;
};

} // namespace tarvolin
