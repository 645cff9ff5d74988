// What the picker's emoji tab lists for a search: the recent emoji (only without a search), the
// server's emoji and the built-in groups, each section only when it holds something; and where
// the picker's panel goes in its window.
#pragma once

#include "api/models/expressions.h"
#include "ui/text/emoji_forms.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tarvolin {

class L10n;

struct EmojiSection
{
    QString title;
    QList<PickedEmoji> emoji;
};

// The server's emoji and name; none in a conversation.
struct EmojiServer
{
    QList<ServerEmoji> emojis;
    QString name;
};

// The sections for the search text `search` (trimmed, lower case, colons dropped).
QList<EmojiSection> emojiSections(const L10n &l10n, const QString &search, const QStringList &recent,
                                  const EmojiServer &server);
// A recent reaction key as an emoji: a server key only for an emoji of this server; any other key
// as its table row, or as itself with an empty shortcode.
std::optional<PickedEmoji> resolveRecent(const QString &key, const QList<ServerEmoji> &serverEmojis);
// What a cell and the peek row call an emoji: ":name:", ":shortcode:", else the character.
QString emojiLabel(const PickedEmoji &emoji);

// The panel's rectangle in a window of `window` size opened at `anchor` (window coordinates;
// none: a point near the bottom right corner).
QRect pickerPlacement(QSize window, std::optional<QRect> anchor);

} // namespace tarvolin
