// The rules of the voice invite dialog as plain functions: the friends in the order offered, the
// invite's terms in words and the link without its scheme.
#pragma once

#include "api/models/invite.h"
#include "api/models/member.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvolin {

class L10n;
class Workspace;

struct InviteFriend
{
    Member member;
    bool inChannel = false;
};

// Online friends first, then offline ones, then those in the channel already; by lower-cased
// display name within each. A query keeps those whose display name or username holds it.
QList<InviteFriend> inviteFriends(const Workspace &workspace, const QString &channelId, const QString &search);

// "Works for 3 days, 2 joins left." and the like.
QString inviteTerms(const Invite &invite, const QDateTime &now, const L10n &l10n);

// The link without a leading "http://" or "https://".
QString bareLink(const QString &link);

} // namespace tarvolin
