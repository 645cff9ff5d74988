/*
 * Looks up the built-in emoji rows, included here as source inside an unnamed namespace, by linear
 * search, and maps group keys to localized names.
 */
#include "ui/text/emoji_table.h"

#include "l10n/l10n.h"

namespace tarvolin {

namespace {
#include "ui/text/emoji_rows.inc"
} // namespace

std::span<const EmojiGroup> emojiGroups()
{
    return kGroups;
}

const EmojiRow *emojiRowOf(QStringView character)
{
    // Compares whole strings, so a character with U+FE0F does not match a row stored without it.
    for (const EmojiGroup &group : kGroups)
        for (const EmojiRow &row : group.rows)
            if (row.character == character)
                return &row;
    return nullptr;
}

QString emojiGroupName(const L10n &l10n, QStringView key)
{
    if (key == u"faces")
        return l10n.faces();
    if (key == u"hands")
        return l10n.gestures();
    if (key == u"games")
        return l10n.games();
    if (key == u"nature")
        return l10n.natureAndFood();
    return l10n.symbols();
}

} // namespace tarvolin
