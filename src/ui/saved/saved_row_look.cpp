#include "ui/saved/saved_row_look.h"

#include "l10n/l10n.h"
#include "state/workspace.h"
#include "ui/text/time_text.h"

QString savedAtPhrase(const L10n &l10n, const QDateTime &at, const QDateTime &now)
{
    const qint64 days = at.toLocalTime().date().daysTo(now.toLocalTime().date());
    const QString time = timeBySkeleton(l10n, at, "Hm");
    if (days == 0)
        return l10n.pick(u"saved today at ", u"сохранено сегодня в ") + time;
    if (days == 1)
        return l10n.pick(u"saved yesterday at ", u"сохранено вчера в ") + time;
    return l10n.pick(u"saved ", u"сохранено ") + timeBySkeleton(l10n, at, "MMMMd");
}

SavedRowLook savedRowLook(const L10n &l10n, const Workspace &workspace, const Saved &saved,
                          const QDateTime &now)
{
    const QString phrase = savedAtPhrase(l10n, saved.at, now);
    const std::optional<Channel> channel = workspace.channelById(saved.c);
    if (!channel)
        return {QStringLiteral("lock"), l10n.pick(u"Unavailable", u"Недоступно"),
                l10n.pick(u"The channel is gone or closed", u"Канал удалён или закрыт") + QStringLiteral(" · ") + phrase,
                false};
    if (workspace.conversations().find(saved.c)) {
        return {QStringLiteral("chat"),
                l10n.pick(u"A message in «", u"Сообщение в беседе «") + channel->name + u'»', phrase, true};
    }
    std::optional<QString> author;
    for (const Message &message : workspace.messages().messagesIn(saved.c)) {
        if (message.id == saved.m)
            author = message.authorName;
    }
    const QString place = channel->place();
    const QString title = author ? (l10n.isRussian() ? QStringLiteral("Сообщение · ") + *author + QStringLiteral(" в ") + place
                                                     : *author + QStringLiteral("'s message in ") + place)
                                 : l10n.pick(u"A message in ", u"Сообщение в ") + place;
    QString server;
    if (const std::optional<QString> guildId = workspace.servers().guildOf(saved.c)) {
        if (const GuildView *view = workspace.servers().guildView(*guildId))
            server = view->guild.name;
    }
    return {channel->kind == ChannelKind::Voice ? QStringLiteral("volume") : QStringLiteral("hash"), title,
            server + QStringLiteral(" · ") + phrase, true};
}
