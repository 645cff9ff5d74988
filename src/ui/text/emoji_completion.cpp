/*
 * Finds the emoji name being typed at the caret, lists what it may stand for and puts the pick
 * into the text. The insertion searches back for the nearest colon without checking the query
 * again, so it should get the value for which the query was found.
 */
#include "ui/text/emoji_completion.h"

#include "ui/text/markup.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvolin {

namespace {

// Rank 0 before rank 1, the list's order kept within a rank.
void rankBy(QList<EmojiChoice> &choices, const QString &query)
{
    // For "cat", the names bobcat, cat_joy, cat become cat_joy, cat, bobcat.
    std::stable_sort(choices.begin(), choices.end(), [&](const EmojiChoice &a, const EmojiChoice &b) {
        return a.name().startsWith(query) && !b.name().startsWith(query);
    });
}

} // namespace

std::optional<QString> emojiQuery(const EditingValue &value)
{
    if (value.selectionStart < 0 || value.selectionStart != value.selectionEnd
        || value.selectionStart > value.text.size())
        return std::nullopt;
    // Anchored at the caret, so text after it plays no part; the "10:30" of a time doesn't match.
    static const QRegularExpression typed(
        QStringLiteral("(?:^|[%1]):([a-z0-9_]{2,32})\\z").arg(QLatin1String(markup::kSpaces)));
    const QRegularExpressionMatch match = typed.match(QStringView(value.text).left(value.selectionStart));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QList<EmojiChoice> emojiChoices(const Expressions &expressions, const QString &query)
{
    const QString q = query.toLower();
    QList<EmojiChoice> server;
    for (const ServerEmoji &emoji : expressions.emojis)
        if (emoji.name.contains(q))
            server.append({.server = emoji});
    rankBy(server, q);
    QList<EmojiChoice> builtIn;
    for (const EmojiGroup &group : emojiGroups())
        for (const EmojiRow &row : group.rows)
            if (row.shortcode.contains(q))
                builtIn.append({.row = &row});
    // The choices point at the table's own rows, which must outlive them.
    rankBy(builtIn, q);
    QList<EmojiChoice> all = server + builtIn;
    // Cut after joining: four server matches leave room for two built-in ones.
    all.resize(std::min<qsizetype>(all.size(), kMaxEmojiChoices));
    return all;
}

EditingValue insertEmoji(const EditingValue &value, const EmojiChoice &choice)
{
    const qsizetype caret = value.selectionStart;
    const qsizetype colon = QStringView(value.text).left(caret).lastIndexOf(u':');
    if (colon < 0)
        return value;
    const QString inserted = choice.typed() + u' ';
    EditingValue next;
    next.text = value.text.left(colon) + inserted + value.text.mid(caret);
    // With "hi :wa" and a server emoji named wave, the colon is at 3, ":wave: " is 7 long and the
    // caret lands at 10.
    next.selectionStart = next.selectionEnd = colon + inserted.size();
    return next;
}

} // namespace tarvolin
