// What a chosen emoji is and the text forms it takes: a built-in character is the same text
// everywhere; a server emoji is typed ":name:", sent "<:name:id>" ("<a:name:id>" when animated)
// and reacted with "name:id".
#pragma once

#include "api/models/expressions.h"
#include "api/models/message.h"
#include "ui/text/emoji_table.h"

#include <QString>

#include <optional>

namespace tarvolin {

class L10n;

// What the expression picker hands to its caller: a server emoji, or a built-in character with
// its shortcode (empty for a character that is not in the table).
struct PickedEmoji
{
    std::optional<ServerEmoji> server;
    QString character;
    QString shortcode;

    static PickedEmoji of(const EmojiRow &row);
    static PickedEmoji of(ServerEmoji emoji);

    QString reaction() const;
    QString typed() const;
};

// An autocompletion candidate: a server emoji, or a row of the built-in table.
struct EmojiChoice
{
    std::optional<ServerEmoji> server;
    const EmojiRow *row = nullptr;

    QString reaction() const;
    QString typed() const;
    // The server emoji's name, else the row's shortcode.
    QString name() const;
};

// Every typed ":name:" naming one of the server's emoji becomes its wire token.
QString emojiToWire(const QString &text, const Expressions &expressions);
// Every server-emoji token becomes ":name:" again, known or not.
QString emojiFromWire(const QString &text);

struct ServerReaction
{
    QString id;
    QString name;
};
// The id and name of a server emoji's reaction key; none for anything else.
std::optional<ServerReaction> serverReaction(const QString &key);

// The one-line description of a sticker message.
QString stickerLine(const L10n &l10n, const MessageSticker &sticker);

} // namespace tarvolin
