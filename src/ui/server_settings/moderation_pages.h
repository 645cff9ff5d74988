// The invites, bans and audit-log pages of a server's settings: each loads its list when it
// opens and again after every change made on it.
#pragma once

#include <QString>

class QWidget;

namespace tarvolin {

class ServerActions;
class Workspace;

// The invites that still work, with "Revoke" for those the viewer may revoke, and "Invite people"
// while the invite dialog is there.
QWidget *makeInvitesPage(Workspace &workspace, ServerActions &servers, const QString &guildId, QWidget *parent);
// The banned people with "Unban".
QWidget *makeBansPage(Workspace &workspace, const QString &guildId, QWidget *parent);
// Who did what, one sentence per entry.
QWidget *makeAuditPage(Workspace &workspace, const QString &guildId, QWidget *parent);

} // namespace tarvolin
