// The built-in emoji compiled into the program: five groups of rows, each row a character, its
// shortcode and its search words, in the order the picker shows them and lookups search them.
#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace tarvolin {

class L10n;

struct EmojiRow
{
    QStringView character;   // one emoji, with U+FE0F where it belongs to the value
    QStringView shortcode;   // [a-z0-9_]{1,16}
    QStringView keywords;    // lower-case words, Russian and English, single spaces
};

struct EmojiGroup
{
    QStringView key;   // "faces", "hands", "games", "nature", "symbols"
    std::span<const EmojiRow> rows;
};

std::span<const EmojiGroup> emojiGroups();
// The first row whose character is `character`, groups and rows in order; null when none.
const EmojiRow *emojiRowOf(QStringView character);
// The group's display name; a key other than the first four reads as symbols.
QString emojiGroupName(const L10n &l10n, QStringView key);

} // namespace tarvolin
