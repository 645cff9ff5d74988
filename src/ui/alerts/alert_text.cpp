/*
 * Turns a message into the short line a popup or desktop notification shows, and a channel id into
 * its place name. A message goes through the call check, then the plain text, then the cut, so a
 * call record wins over whatever content it carries. Nothing is kept between calls; the store is
 * only read.
 */
#include "ui/alerts/alert_text.h"

#include "api/models/message.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <QTextBoundaryFinder>

namespace tarvolin {

namespace alert_text {

namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");

} // namespace

QString shortened(const QString &text)
{
    if (text.size() <= kLongest)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // With 140 allowed, an emoji sequence spanning units 138 to 142 moves the cut back to 138.
    graphemes.setPosition(kLongest);
    qsizetype cut = graphemes.isAtBoundary() ? kLongest : graphemes.toPreviousBoundary();
    // One cluster longer than the whole allowance is cut between its code points instead.
    if (cut <= 0) {
        cut = kLongest;
        // Index 140 is valid here, since shorter texts returned above.
        if (text.at(cut).isLowSurrogate())
            --cut;
    }
    return text.left(cut) + u'\u2026';
}

QString of(const Message &message, const NameLookup &nameOf)
{
    const L10n &l10n = L10n::of();
    if (message.extras().call)
        return l10n.callingYou();
    const QString text = plainText(message.content, nameOf, l10n);
    if (text.isEmpty())
        return l10n.sentAFile();
    return shortened(text);
}

std::optional<QString> placeOf(const Workspace &store, const QString &channelId)
{
    if (const Conversation *conversation = store.conversations().find(channelId))
        return conversation->channel.name;
    const std::optional<QString> guildId = store.servers().guildOf(channelId);
    const Channel *channel = store.servers().channelIn(channelId);
    const GuildView *guild = guildId ? store.servers().guildView(*guildId) : nullptr;
    if (!channel || !guild)
        return std::nullopt;
    return channel->place() + kSeparator + guild->guild.name;
}

}  // namespace alert_text

} // namespace tarvolin
