// The words of the invites, bans and audit-log pages, apart from their widgets: which invites
// still work and how each line reads.
#pragma once

#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/invite.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvolin {

class L10n;

// Not expired at `now` and not used up.
bool isWorking(const Invite &invite, const QDateTime &now);
QList<Invite> workingInvites(const QList<Invite> &invites, const QDateTime &now);
// The inviter, the uses and the expiry, joined by " · ".
QString inviteLine(const L10n &l10n, const Invite &invite, const QString &inviterName);
// The reason (or "No reason given"), " · " and the date.
QString banLine(const L10n &l10n, const Ban &ban);

// One audit entry as a sentence: the actor, the phrase of the action and the target, if any.
struct AuditSentence
{
    QString actor;
    QString phrase;
    QString target;

    QString plain() const;
    // The same with the names in bold, every part escaped.
    QString rich() const;
};

AuditSentence auditSentence(const L10n &l10n, const AuditEntry &entry);

} // namespace tarvolin
