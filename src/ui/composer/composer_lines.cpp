/*
 * Chooses the localized sentence for the field's hint and for the typing line.
 */
#include "ui/composer/composer_lines.h"

#include "api/models/channel.h"
#include "l10n/l10n.h"

namespace tarvolin {

QString composerHint(const L10n &l10n, const Channel &channel, bool conversation)
{
    // Tested before the kind, so a conversation gets its own wording whatever kind its channel
    // has.
    if (conversation)
        return l10n.messageConversation(channel.name);
    if (channel.kind == ChannelKind::Voice)
        return l10n.messageVoiceChannel(channel.name);
    return l10n.messageChannel(channel.name);
}

QString typingLine(const L10n &l10n, const QStringList &names)
{
    switch (names.size()) {
    case 0:
        return {};
    case 1:
        return l10n.isTyping(names[0]);
    case 2:
        return l10n.andAreTyping(names[0], names[1]);
    default:
        // From three names on, none is shown.
        return l10n.severalPeopleAreTyping();
    }
}

} // namespace tarvolin
