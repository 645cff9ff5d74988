/*
 * Holds the invite dialog's decisions apart from its widgets. The friend list is built in one pass
 * that filters and ranks the relationships, then sorted and stripped of its sort keys; the other
 * two functions turn an invite and its link into display text. Nothing is kept between calls, and
 * the current time is passed in.
 */
#include "ui/voice_panels/voice_invite_rules.h"

#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/people.h"
#include "state/store/workspace.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kHoursPerDay = 24;
constexpr qint64 kMostDays = 7;

} // namespace

QList<InviteFriend> inviteFriends(const Workspace &workspace, const QString &channelId, const QString &search)
{
    QSet<QString> inChannel;
    for (const VoiceState &state : workspace.calls().voiceIn(channelId))
        inChannel.insert(state.accountId);
    // A search of blanks only becomes empty here and keeps every friend.
    const QString query = search.trimmed().toLower();
    struct Ranked
    {
        int rank;
        QString key;
        InviteFriend entry;
    };
    QList<Ranked> ranked;
    for (const auto &[id, relationship] : workspace.people().relationships()) {
        if (relationship.kind != RelationshipKind::Friend)
            continue;
        const Member &member = relationship.member;
        const QString name = member.displayName.toLower();
        if (!query.isEmpty() && !name.contains(query) && !member.username.toLower().contains(query))
            continue;
        const bool here = inChannel.contains(member.accountId.text());
        // Being in the channel decides first: an offline status no longer matters then, and the
        // rank is 2.
        const int rank = here ? 2 : workspace.people().statusOf(member.accountId.text()) == PresenceStatus::Offline ? 1 : 0;
        ranked.append({rank, name, {member, here}});
    }
    // Plain code-unit order of the names, as the user reads them lower-cased.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        // The stable sort leaves friends with equal rank and name in the order the store gave
        // them.
        return a.rank != b.rank ? a.rank < b.rank : a.key < b.key;
    });
    QList<InviteFriend> out;
    for (Ranked &each : ranked)
        out.append(std::move(each.entry));
    return out;
}

QString inviteTerms(const Invite &invite, const QDateTime &now, const L10n &l10n)
{
    QString expiry = l10n.neverExpires();
    if (invite.expiresAt) {
        // Cut to whole hours, then rounded up to days: 71 hours 59 minutes gives 71 hours and 3
        // days. Half an hour gives 0, which the clamp raises to 1.
        const qint64 hours = now.secsTo(*invite.expiresAt) / kSecondsPerHour;
        const auto days = qint64(std::ceil(double(hours) / double(kHoursPerDay)));
        expiry = l10n.linkDays(int(std::clamp<qint64>(days, 1, kMostDays)));
    }
    // A maxUses of 0 means no limit; with 5 allowed and 3 used, 2 joins are left.
    const QString uses = invite.maxUses == 0 ? l10n.noLimitOnJoins()
                                             : l10n.joinsLeft(QString::number(invite.maxUses - invite.uses));
    return expiry + QStringLiteral(", ") + uses + u'.';
}

QString bareLink(const QString &link)
{
    // The comparison is case-sensitive, and a link with neither prefix is returned unchanged, as
    // is the empty one.
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (link.startsWith(scheme))
            return link.mid(scheme.size());
    }
    return link;
}

} // namespace tarvolin
