// How a new message is told outside its chat: the text in its readable form, cut short for a
// popup or a desktop notification, and where it was written.
#pragma once

#include "ui/text/plain_text.h"

#include <QString>

#include <optional>

namespace tarvolin {

struct Message;
class Workspace;

namespace alert_text {

inline constexpr int kLongest = 140;   // UTF-16 units before the ellipsis

// The content as one line of plain text in the language in force (see plainText: "<@id>" as
// "@" and the name, "@…" for a stranger, times written for the reader, emoji by name); a call
// record reads "Calling you" and a message without text "sent a file"; a text longer than
// kLongest units is cut and ends with "…".
QString of(const Message &message, const NameLookup &nameOf);
// At most kLongest units and "…", cut where a character ends (never inside a letter with its
// accents or an emoji sequence, never inside a surrogate pair).
QString shortened(const QString &text);
// The conversation's title, or "#channel · Server"; none when no server has the channel.
std::optional<QString> placeOf(const Workspace &store, const QString &channelId);

}  // namespace alert_text

} // namespace tarvolin
