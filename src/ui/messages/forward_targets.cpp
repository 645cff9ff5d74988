/*
 * Collects the channels a message can be forwarded to from the workspace's store and narrows them
 * for a search. forwardTargets gathers conversations and server text channels into one list and
 * sorts it by last message; shownTargets keeps that order, so it relies on getting the sorted
 * list.
 */
#include "ui/messages/forward_targets.h"

#include "api/models/model_reading.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <algorithm>

namespace tarvolin {

QList<ForwardTarget> forwardTargets(const Workspace &store, const L10n &l10n)
{
    QList<ForwardTarget> targets;
    const QString me = store.account().me().id;
    for (const Conversation &conversation : store.conversations().list()) {
        // Message requests are left out even when their channel is writable.
        if (!conversation.channel.canWrite || conversation.state == ConversationState::Request)
            continue;
        // A channel without messages gets "0" as its last id, so the comparison below has a value
        // to work with and places it after channels that have messages.
        ForwardTarget target{.id = conversation.channel.id,
                             .name = conversation.channel.name,
                             .last = conversation.channel.lastMessageId.isEmpty() ? QStringLiteral("0")
                                                                                  : conversation.channel.lastMessageId.text(),
                             .group = conversation.group};
        if (conversation.group) {
            target.subtitle = l10n.groupPrefix() + l10n.roleCount(int(conversation.members.size()));
        } else {
            target.subtitle = l10n.directMessages();
            if (const Member *other = conversation.other(me))
                target.person = *other;
        }
        targets.append(std::move(target));
    }
    const Servers &servers = store.servers();
    for (const QString &guildId : servers.guildOrder()) {
        const GuildView *guild = servers.guildView(guildId);
        // The order may name a server that has no view in the store; it is skipped.
        if (!guild)
            continue;
        for (const Channel &channel : guild->channels) {
            if (channel.kind != ChannelKind::Text || !channel.canWrite)
                continue;
            targets.append(ForwardTarget{.id = channel.id,
                                         .name = channel.name,
                                         .subtitle = guild->guild.name,
                                         .last = channel.lastMessageId.isEmpty() ? QStringLiteral("0")
                                                                                 : channel.lastMessageId.text()});
        }
    }
    // A positive comparison puts the larger, newer id first. std::sort is not stable, so targets
    // with equal last ids come in no fixed order.
    std::sort(targets.begin(), targets.end(), [](const ForwardTarget &a, const ForwardTarget &b) {
        return compareIds(a.last, b.last) > 0;
    });
    return targets;
}

QList<ForwardTarget> shownTargets(const QList<ForwardTarget> &targets, const QString &search)
{
    const QString query = search.trimmed().toLower();
    if (query.isEmpty())
        return targets.mid(0, kRecentTargets);
    QList<ForwardTarget> shown;
    // Name and subtitle are joined by a space before matching, so a query can hit the server's
    // name or span both: "general tea" finds the channel "general" on "Tea Club".
    for (const ForwardTarget &target : targets)
        if ((target.name + u' ' + target.subtitle).toLower().contains(query))
            shown.append(target);
    return shown;
}

} // namespace tarvolin
