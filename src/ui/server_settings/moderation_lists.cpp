/*
 * Turns invites, bans and audit entries into the texts of their rows and sorts out the invites
 * that no longer work. It makes no widgets; the time to check against and the translations come in
 * as arguments.
 */
#include "ui/server_settings/moderation_lists.h"

#include "l10n/l10n.h"
#include "ui/common/formatters.h"

namespace tarvolin {

namespace {

const QString kJoint = QStringLiteral(" · ");

} // namespace

bool isWorking(const Invite &invite, const QDateTime &now)
{
    // No expiry means fresh for good; an invite that expires exactly at `now` is already out.
    const bool fresh = !invite.expiresAt || *invite.expiresAt > now;
    // A maxUses of 0 sets no limit. With 5, an invite used 4 times still works and one used 5
    // times does not.
    const bool left = invite.maxUses == 0 || invite.uses < invite.maxUses;
    return fresh && left;
}

QList<Invite> workingInvites(const QList<Invite> &invites, const QDateTime &now)
{
    QList<Invite> working;
    for (const Invite &invite : invites) {
        if (isWorking(invite, now))
            working.append(invite);
    }
    return working;
}

QString inviteLine(const L10n &l10n, const Invite &invite, const QString &inviterName)
{
    const QString uses = invite.maxUses > 0
                             ? l10n.usesOf(QString::number(invite.uses), QString::number(invite.maxUses))
                             : l10n.usesCount(QString::number(invite.uses));
    const QString expiry = invite.expiresAt ? l10n.untilTime(shortTime(*invite.expiresAt)) : l10n.never();
    return inviterName + kJoint + uses + kJoint + expiry;
}

QString banLine(const L10n &l10n, const Ban &ban)
{
    const QString reason = ban.reason.isEmpty() ? l10n.noReasonGiven() : ban.reason;
    return reason + kJoint + shortTime(ban.createdAt);
}

QString AuditSentence::plain() const
{
    QString text = actor + u' ' + phrase;
    if (!target.isEmpty())
        text += u' ' + target;
    return text;
}

QString AuditSentence::rich() const
{
    // The bold marks are the only markup: a "<" in a name or phrase is escaped and shows as typed.
    QString text = QStringLiteral("<b>") + actor.toHtmlEscaped() + QStringLiteral("</b> ") + phrase.toHtmlEscaped();
    if (!target.isEmpty())
        text += QStringLiteral(" <b>") + target.toHtmlEscaped() + QStringLiteral("</b>");
    return text;
}

AuditSentence auditSentence(const L10n &l10n, const AuditEntry &entry)
{
    QString code = entry.action;
    // The phrases are looked up with underscores, so an action "a.b" becomes "a_b".
    code.replace(u'.', u'_');
    return {entry.actorName, l10n.auditAction(code), entry.target};
}

} // namespace tarvolin
