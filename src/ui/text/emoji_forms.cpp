/*
 * Converts emoji between the forms they take: ":name:" as typed, a token with name and id on the
 * wire, and the key of a reaction. A server emoji is typed by its name, a built-in one as the
 * character itself, so the wire conversions deal with server emoji alone.
 */
#include "ui/text/emoji_forms.h"

#include "l10n/l10n.h"

#include <QRegularExpression>

namespace tarvolin {

namespace {

QString typedName(const QString &name)
{
    return u':' + name + u':';
}

// Replaces every match of `pattern` in `text` by what `replace` makes of it.
template<typename Replace>
QString replaceAll(const QString &text, const QRegularExpression &pattern, Replace replace)
{
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += replace(match);
        from = match.capturedEnd();
    }
    // Still 0 means no match, as the patterns used here can't match empty text.
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

PickedEmoji PickedEmoji::of(const EmojiRow &row)
{
    return {.character = row.character.toString(), .shortcode = row.shortcode.toString()};
}

PickedEmoji PickedEmoji::of(ServerEmoji emoji)
{
    return {.server = std::move(emoji)};
}

QString PickedEmoji::reaction() const
{
    return server ? server->reaction() : character;
}

QString PickedEmoji::typed() const
{
    return server ? typedName(server->name) : character;
}

QString EmojiChoice::reaction() const
{
    // Without a server emoji the row is read unchecked, so a choice must have one of the two set.
    return server ? server->reaction() : row->character.toString();
}

QString EmojiChoice::typed() const
{
    return server ? typedName(server->name) : row->character.toString();
}

QString EmojiChoice::name() const
{
    return server ? server->name : row->shortcode.toString();
}

QString emojiToWire(const QString &text, const Expressions &expressions)
{
    if (expressions.emojis.isEmpty())
        return text;
    // Not after "<", a letter, a digit or "_" (inside a token or a word), and not a half-typed
    // token ":name:123>".
    const QRegularExpression typed(QStringLiteral("(?<![<a-z0-9_]):([a-z0-9_]{2,32}):(?![0-9]+>)"));
    return replaceAll(text, typed, [&](const QRegularExpressionMatch &match) {
        // A name the server doesn't have is put back just as it was typed.
        const ServerEmoji *emoji = expressions.emojiNamed(match.capturedView(1));
        if (!emoji)
            return match.captured(0);
        return emoji->animated ? QStringLiteral("<a:") + emoji->name + u':' + emoji->id + u'>' : emoji->token();
    });
}

QString emojiFromWire(const QString &text)
{
    // The id is dropped, so "<a:wave:12>" becomes ":wave:". Turning it back relies on the name
    // being among the expressions given to emojiToWire.
    const QRegularExpression token(QStringLiteral("<a?:([a-z0-9_]{2,32}):[0-9]{1,20}>"));
    return replaceAll(text, token, [](const QRegularExpressionMatch &match) {
        return typedName(match.captured(1));
    });
}

std::optional<ServerReaction> serverReaction(const QString &key)
{
    // The whole key must fit: "wave:12" gives the name wave and the id 12, while a built-in
    // character gives none.
    static const QRegularExpression reaction(QStringLiteral("\\A([a-z0-9_]{2,32}):([0-9]{1,20})\\z"));
    const QRegularExpressionMatch match = reaction.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    return ServerReaction{.id = match.captured(2), .name = match.captured(1)};
}

QString stickerLine(const L10n &l10n, const MessageSticker &sticker)
{
    // A sticker without a name is shown as deleted instead of as empty quotes.
    if (sticker.name.isEmpty())
        return l10n.stickerDeleted();
    return l10n.stickerQuoteOpen() + sticker.name + l10n.closingQuote();
}

} // namespace tarvolin
