// The texts of one search hit: where it was written, when, and its text as one plain line.
#pragma once

#include "api/models/message.h"

#include <QString>

namespace tarvolin {

class L10n;
class Workspace;

// The place of a channel: "#name" of a server's text channel, a voice channel's bare name, a
// conversation's name; empty for a channel the store does not know.
QString hitWhere(const Workspace &workspace, const QString &channelId);

// The muted part of the first line: the place, " · " and the local date and time.
QString hitDetails(const L10n &l10n, const Workspace &workspace, const Message &message);

// The sticker line of a message without text, else its text as plain text with mentions by
// the names the store knows and spoilers hidden.
QString hitText(const L10n &l10n, const Workspace &workspace, const Message &message);

} // namespace tarvolin
