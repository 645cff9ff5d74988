/*
 * Puts a reaction's people into words and decides which removal a row offers, reading names, the
 * own account and permissions from the workspace at each call.
 */
#include "ui/reactions/reaction_people.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/workspace.h"

namespace tarvolin {

QString personName(const Workspace &workspace, const Member &member)
{
    const QString known = workspace.people().nameOf(member.accountId.text());
    // A lone ellipsis from the store is taken as no name.
    return known == u"\u2026" ? member.displayName : known;
}

QString reactedLine(const L10n &l10n, const Workspace &workspace, const QList<Member> &people,
                    qint64 count)
{
    const QString you = l10n.you();
    QStringList names;
    // At most three people are named, in the order given.
    for (const Member &member : people.mid(0, 3))
        names << (member.accountId == workspace.account().me().id ? you : personName(workspace, member));
    if (names.isEmpty())
        return {};
    // With three names and a count of 7, the line says 4 more; the total comes from the count, not
    // from the list's length.
    if (names.size() < count)
        return l10n.namesAndMoreReacted(names.join(QStringLiteral(", ")), QString::number(count - names.size()));
    if (names.size() == 1) {
        if (names.front() == you)
            return l10n.youReacted();
        return l10n.personReacted(names.front());
    }
    const QString last = names.takeLast();
    return l10n.namesReacted(names.join(QStringLiteral(", ")), last);
}

RemoveOffer removeOffer(const Workspace &workspace, const Message &message, const QString &personId)
{
    // The own reaction is settled first, so it can be removed in conversations as well, where the
    // next test refuses everyone else's.
    if (personId == workspace.account().me().id)
        return RemoveOffer::Mine;
    if (workspace.conversations().find(message.channelId))
        return RemoveOffer::None;
    // The permission is read from the server of the current place, not looked up from the message.
    const GuildView *guild = workspace.place().guild();
    return guild && guild->can(Permission::ManageMessages) ? RemoveOffer::Others : RemoveOffer::None;
}

} // namespace tarvolin
