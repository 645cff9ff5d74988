/*
 * Builds the strings of one hit row afresh on each call: names come from the store, date and time
 * through L10n.
 */
#include "ui/search/search_hit_text.h"

#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/text/emoji_forms.h"
#include "ui/text/plain_text.h"
#include "ui/text/time_text.h"

namespace tarvolin {

QString hitWhere(const Workspace &workspace, const QString &channelId)
{
    // Server channels go first; conversations are asked only when none has the id.
    if (const Channel *channel = workspace.servers().channelIn(channelId))
        return channel->place();
    if (const Conversation *conversation = workspace.conversations().find(channelId))
        return conversation->channel.name;
    return {};
}

QString hitDetails(const L10n &l10n, const Workspace &workspace, const Message &message)
{
    // Two skeletons joined by a space, so the date always precedes the time.
    return hitWhere(workspace, message.channelId) + QStringLiteral(" · ")
           + timeBySkeleton(l10n, message.createdAt, "yMMMd") + u' '
           + timeBySkeleton(l10n, message.createdAt, "Hm");
}

QString hitText(const L10n &l10n, const Workspace &workspace, const Message &message)
{
    // A sticker sent along with text is not mentioned; the text wins.
    if (message.extras().sticker && message.content.isEmpty())
        return stickerLine(l10n, *message.extras().sticker);
    return plainText(message.content, peopleNames(workspace), l10n);
}

} // namespace tarvolin
