/*
 * Turns a saved entry into the texts and icon of its row, using only what the workspace holds at
 * that moment. savedRowLook() tries the cases in order: unknown channel, conversation, then server
 * channel, and puts the phrase from savedAtPhrase() in each. The result is a plain value without
 * links to the store, so it must be made again when the store changes.
 */
#include "ui/saved/saved_row_look.h"

#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/text/time_text.h"

namespace tarvolin {

QString savedAtPhrase(const L10n &l10n, const QDateTime &at, const QDateTime &now)
{
    // Counts midnights passed, not hours: saved at 23:50 and seen at 00:10 gives 1, hence
    // "yesterday" after twenty minutes. A negative count, from a date after `now`, falls through
    // to the month and day.
    const qint64 days = at.toLocalTime().date().daysTo(now.toLocalTime().date());
    const QString time = timeBySkeleton(l10n, at, "Hm");
    if (days == 0)
        return l10n.savedTodayAt() + time;
    if (days == 1)
        return l10n.savedYesterdayAt() + time;
    return l10n.savedPrefix() + timeBySkeleton(l10n, at, "MMMMd");
}

SavedRowLook savedRowLook(const L10n &l10n, const Workspace &workspace, const Saved &saved,
                          const QDateTime &now)
{
    const QString phrase = savedAtPhrase(l10n, saved.at, now);
    const std::optional<Channel> channel = workspace.channelById(saved.c);
    if (!channel)
        return {QStringLiteral("lock"), l10n.unavailable(),
                l10n.theChannelIsGoneOr() + QStringLiteral(" · ") + phrase,
                false};
    if (workspace.conversations().find(saved.c)) {
        return {QStringLiteral("chat"),
                l10n.aMessageInConversation() + channel->name + u'»', phrase, true};
    }
    std::optional<QString> author;
    const MessageList &messages = workspace.messages().messagesIn(saved.c);
    // A negative row means the message is not in the list held for the channel; the title then
    // names the place without an author.
    if (const qsizetype row = messages.rowOf(saved.m); row >= 0)
        author = messages[row].authorName();
    const QString place = channel->place();
    const QString title = author ? l10n.authorsMessageIn(*author, place) : l10n.aMessageInPrefix() + place;
    QString server;
    if (const std::optional<QString> guildId = workspace.servers().guildOf(saved.c)) {
        if (const GuildView *view = workspace.servers().guildView(*guildId))
            server = view->guild.name;
    }
    return {channel->kind == ChannelKind::Voice ? QStringLiteral("volume") : QStringLiteral("hash"), title,
            server + QStringLiteral(" · ") + phrase, true};
}

} // namespace tarvolin
