// Emoji autocompletion in the composer: the ":name" typed before the caret, the emoji it may
// stand for (the server's first, then built-in ones, at most six) and the text after a pick.
#pragma once

#include "api/models/expressions.h"
#include "ui/text/emoji_forms.h"
#include "ui/text/wire_forms.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

inline constexpr int kMaxEmojiChoices = 6;

// The 2 to 32 name characters after a colon at the start of the text or after white space, up
// to a collapsed caret; none otherwise.
std::optional<QString> emojiQuery(const EditingValue &value);
// The server's emoji whose names contain the query, then the table's rows whose shortcodes do,
// each list with the names that begin with it first; at most six.
QList<EmojiChoice> emojiChoices(const Expressions &expressions, const QString &query);
// The query from its colon up to the caret replaced by the choice's typed form and a space.
EditingValue insertEmoji(const EditingValue &value, const EmojiChoice &choice);

} // namespace tarvolin
