#include "ui/composer/composer_lines.h"

#include "api/models/channel.h"
#include "l10n/l10n.h"

QString composerHint(const L10n &l10n, const Channel &channel, bool conversation)
{
    if (conversation)
        return l10n.pick(u"Message %1", u"Написать: %1").arg(channel.name);
    if (channel.kind == ChannelKind::Voice)
        return l10n.pick(u"Message %1", u"Написать в «%1»").arg(channel.name);
    return l10n.pick(u"Message #%1", u"Написать в #%1").arg(channel.name);
}

QString typingLine(const L10n &l10n, const QStringList &names)
{
    switch (names.size()) {
    case 0:
        return {};
    case 1:
        return l10n.pick(u"%1 is typing…", u"%1 печатает…").arg(names[0]);
    case 2:
        return l10n.pick(u"%1 and %2 are typing…", u"%1 и %2 печатают…").arg(names[0], names[1]);
    default:
        return l10n.pick(u"Several people are typing…", u"Несколько человек печатают…");
    }
}
