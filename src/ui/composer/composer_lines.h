// The composer's one-line texts: the hint of the text field and the line of who is typing.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvolin {

class L10n;
struct Channel;

// "Message #general" in a text channel, "Message " + name in a voice channel's chat or a
// conversation.
QString composerHint(const L10n &l10n, const Channel &channel, bool conversation);
// Empty for nobody; one or two names; "Several people are typing…" for three or more.
QString typingLine(const L10n &l10n, const QStringList &names);

} // namespace tarvolin
