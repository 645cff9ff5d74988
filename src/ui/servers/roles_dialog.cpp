/*
 * Shows a checkbox row for each role of a server except the everyone role, and saves the ticked
 * set for one member. The list of ids starts as the roles the member holds, each tick or untick
 * edits it through toggle(), and save() sends it whole. Saving runs in the dialog's own task
 * scope.
 */
#include "ui/servers/roles_dialog.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/servers/dialog_parts.h"
#include "ui/common/role_dot.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

// The ids are copied from m_member, not from the parameter, which has been moved from by then;
// this relies on m_member being declared before m_ids.
RolesDialog::RolesDialog(Workspace &workspace, QString guildId, Member member, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_member(std::move(member)),
      m_ids(m_member.roleIds)
{
    m_ids.removeDuplicates();
    const L10n &l10n = L10n::of();
    QVBoxLayout *column = dialogColumn(this, l10n.memberRolesTitle(m_member.displayName), rolesWidth);
    const QList<Role> roles = candidates(m_ws, m_guildId);
    if (roles.isEmpty())
        column->addWidget(hintLine(l10n.memberRolesBelow(), this, &TarvolinPalette::textSecondary));
    for (const Role &role : roles) {
        auto *row = new QHBoxLayout;
        row->setSpacing(labelGap);
        auto *check = new QCheckBox(role.name, this);
        // Set before the signal is connected, so filling in the starting state does not call
        // toggle().
        check->setChecked(m_ids.contains(role.id));
        // A disabled box leaves its id in m_ids, so a held role the viewer cannot change is sent
        // back unchanged.
        check->setEnabled(changeable(m_ws, m_guildId, role));
        check->setProperty("roleId", role.id);
        row->addWidget(check, 1);
        row->addWidget(new RoleDot(role, dotSize, this));
        column->addLayout(row);
        m_rows.append(check);
        connect(check, &QCheckBox::toggled, this, [this, id = role.id](bool on) { toggle(id, on); });
    }
    m_save = addDialogActions(this, column, l10n.save(), looks::filled);
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return save(); }, QStringLiteral("servers: member roles"));
    });
}

QList<Role> RolesDialog::candidates(const Workspace &workspace, const QString &guildId)
{
    QList<Role> roles;
    if (const GuildView *view = workspace.servers().guildView(guildId)) {
        for (const Role &role : view->roles) {
            if (!role.everyone)
                roles.append(role);
        }
    }
    return roles;
}

bool RolesDialog::changeable(const Workspace &workspace, const QString &guildId, const Role &role)
{
    // Without a view of the server the rank cannot be compared, so the role counts as not
    // changeable.
    const GuildView *view = workspace.servers().guildView(guildId);
    if (!view)
        return false;
    return view->outranksRole(workspace.account().me().id, workspace.servers().myRoles(guildId), role);
}

void RolesDialog::toggle(const QString &roleId, bool on)
{
    // Adding an id already present does nothing, which keeps the list free of duplicates. With a
    // and b held, unticking and reticking a gives b, a.
    if (on && !m_ids.contains(roleId))
        m_ids.append(roleId);
    else if (!on)
        m_ids.removeAll(roleId);
}

QCoro::Task<> RolesDialog::save()
{
    if (m_busy)
        co_return;
    // The dialog can be destroyed during the wait, so members are used again only after this
    // pointer is checked.
    QPointer self(this);
    m_busy = true;
    m_save->setEnabled(false);
    const QString accountId = m_member.accountId.text();
    const bool done = co_await attempt(this, m_ws.admin().setMemberRoles(m_guildId, accountId, m_ids));
    if (!self)
        co_return;
    // After a failure the ticks and ids stay as they are, and the button works again for another
    // try.
    m_busy = false;
    m_save->setEnabled(true);
    if (done)
        accept();
}

} // namespace tarvolin
