#include "ui/reactions/reaction_people.h"

#include "l10n/l10n.h"
#include "state/account.h"
#include "state/conversations.h"
#include "state/people.h"
#include "state/place.h"
#include "state/workspace.h"

QString personName(const Workspace &workspace, const Member &member)
{
    const QString known = workspace.people().nameOf(member.accountId);
    return known == u"\u2026" ? member.displayName : known;
}

QString reactedLine(const L10n &l10n, const Workspace &workspace, const QList<Member> &people,
                    qint64 count)
{
    const QString you = l10n.pick(u"You", u"Вы");
    QStringList names;
    for (const Member &member : people.mid(0, 3))
        names << (member.accountId == workspace.account().me().id ? you : personName(workspace, member));
    if (names.isEmpty())
        return {};
    const bool russian = l10n.isRussian();
    if (names.size() < count) {
        const QString rest = QString::number(count - names.size());
        return names.join(QStringLiteral(", "))
               + (russian ? QStringLiteral(" и ещё ") + rest + QStringLiteral(" отреагировали")
                          : QStringLiteral(" and ") + rest + QStringLiteral(" more reacted"));
    }
    if (names.size() == 1) {
        if (names.front() == you)
            return l10n.pick(u"You reacted", u"Вы отреагировали");
        return russian ? QStringLiteral("Отреагировал(а): ") + names.front()
                       : names.front() + QStringLiteral(" reacted");
    }
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", "))
           + (russian ? QStringLiteral(" и ") + last + QStringLiteral(" отреагировали")
                      : QStringLiteral(" and ") + last + QStringLiteral(" reacted"));
}

RemoveOffer removeOffer(const Workspace &workspace, const Message &message, const QString &personId)
{
    if (personId == workspace.account().me().id)
        return RemoveOffer::Mine;
    if (workspace.conversations().find(message.channelId))
        return RemoveOffer::None;
    const GuildView *guild = workspace.place().guild();
    return guild && guild->can(Permission::ManageMessages) ? RemoveOffer::Others : RemoveOffer::None;
}
