/*
 * Carries references between what the user types and the tokens kept in message text. While
 * typing, typedWord finds the unfinished word behind the caret and insertChoice replaces it with
 * the picked entry. toWire then runs three passes, each on the result of the one before, and
 * fromWire undoes them with one pass per token kind. All passes share replaceEach, which leaves a
 * match untouched when its name or id is not known.
 */
#include "ui/text/wire_forms.h"

#include "ui/text/markup.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvolin {

namespace {

constexpr qsizetype kQueryLength = 32;

// Walks back from the caret to the nearest white space or sign, then checks that it stopped at the
// wanted trigger. With "hi @an" and the caret at 6, `start` stops at 4, the character before it is
// "@", and the result is "an".
std::optional<QString> typedWord(const EditingValue &value, QChar trigger)
{
    if (value.selectionStart < 0 || value.selectionEnd < 0
        || value.selectionStart != value.selectionEnd || value.selectionStart > value.text.size())
        return std::nullopt;
    const QStringView before = QStringView(value.text).first(value.selectionStart);
    qsizetype start = before.size();
    // The walk may go one character past the limit. That tells a word of exactly 32, whose trigger
    // comes next, from a longer one, which is refused below.
    while (start > 0 && before.size() - start <= kQueryLength) {
        const QChar c = before[start - 1];
        if (markup::isSpace(c) || c == u'@' || c == u'#')
            break;
        --start;
    }
    const qsizetype length = before.size() - start;
    if (length > kQueryLength || start == 0 || before[start - 1] != trigger)
        return std::nullopt;
    // The trigger must open a word, so "me@home" asks for nothing.
    const qsizetype at = start - 1;
    if (at > 0 && !markup::isSpace(before[at - 1]))
        return std::nullopt;
    return before.mid(start).toString();
}

// Every match of `pattern` in `text` replaced by what `replace` makes of it, or left as it is
// when that gives none.
template<class Replace>
QString replaceEach(const QString &text, const QRegularExpression &pattern, Replace replace)
{
    QString out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> token = replace(match);
        // `done` stays where it was, so the skipped match is copied along with the plain text
        // before the next replacement or at the end.
        if (!token)
            continue;
        out += QStringView(text).mid(done, match.capturedStart(0) - done);
        out += *token;
        done = match.capturedEnd(0);
    }
    // Each pattern used here consumes at least its sign, so a replacement always moves `done` past
    // 0; zero means that nothing was replaced.
    if (done == 0)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

QString rolesToWire(const QString &text, const QList<Role> &roles)
{
    QList<Role> sorted;
    for (const Role &role : roles) {
        // An empty name would turn every lone "@" into a role.
        if (!role.name.isEmpty())
            sorted.append(role);
    }
    if (sorted.isEmpty())
        return text;
    // The pattern takes the first alternative that fits, so longer names must come first: with
    // roles "Mod" and "Mod Team", "@Mod Team" would otherwise match "Mod" and leave " Team"
    // behind. The stable sort keeps list order among equal lengths, so the first of two roles with
    // the same name wins.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Role &a, const Role &b) {
        return a.name.size() > b.name.size();
    });
    QStringList names;
    // Role names are free text and may hold pattern characters, which must match literally.
    for (const Role &role : sorted)
        names.append(QRegularExpression::escape(role.name));
    // The checks on both sides demand a whole name: neither "a@Mod" nor "@Mods" matches a role
    // "Mod".
    const QRegularExpression pattern(
        QStringLiteral("(?<![\\p{L}\\p{N}_.])@(%1)(?![\\p{L}\\p{N}_])").arg(names.join(u'|')));
    return replaceEach(text, pattern, [&](const QRegularExpressionMatch &match) -> std::optional<QString> {
        const QStringView name = match.capturedView(1);
        for (const Role &role : sorted) {
            if (role.name == name)
                return QStringLiteral("<@&%1>").arg(role.id);
        }
        return std::nullopt;
    });
}

QString peopleToWire(const QString &text, const QList<Member> &people)
{
    // "&" is not a username character, so a role token such as "<@&5>" from the pass before cannot
    // match here.
    static const QRegularExpression typed(QStringLiteral("(?<![A-Za-z0-9_.])@([a-z0-9_.]{2,32})"));
    return replaceEach(text, typed, [&](const QRegularExpressionMatch &match) -> std::optional<QString> {
        const QStringView name = match.capturedView(1);
        for (const Member &member : people) {
            if (member.username == name)
                return QStringLiteral("<@%1>").arg(member.accountId.text());
        }
        return std::nullopt;
    });
}

QString channelsToWire(const QString &text, const QList<Channel> &channels)
{
    if (channels.isEmpty())
        return text;
    // The "&" in the check before the sign keeps character references such as "&#39" from being
    // read as channels.
    static const QRegularExpression channelTyped(
        QStringLiteral("(?<![\\p{L}\\p{N}_&])#([\\p{L}\\p{N}_-]{1,100})"));
    return replaceEach(text, channelTyped, [&](const QRegularExpressionMatch &match) -> std::optional<QString> {
        const QStringView name = match.capturedView(1);
        for (const Channel &channel : channels) {
            if (channel.name == name)
                return QStringLiteral("<#%1>").arg(channel.id);
        }
        return std::nullopt;
    });
}

QString readBack(const QString &text, const QRegularExpression &pattern, QChar sign,
                 const std::function<std::optional<QString>(const QString &)> &lookup)
{
    // Without a lookup for this kind of reference, its tokens stay in the text.
    if (!lookup)
        return text;
    return replaceEach(text, pattern, [&](const QRegularExpressionMatch &match) -> std::optional<QString> {
        const std::optional<QString> name = lookup(match.captured(1));
        if (!name)
            return std::nullopt;
        return sign + *name;
    });
}

}  // namespace

std::optional<QString> mentionQuery(const EditingValue &value)
{
    return typedWord(value, u'@');
}

std::optional<QString> channelQuery(const EditingValue &value)
{
    return typedWord(value, u'#');
}

EditingValue insertChoice(const EditingValue &value, QChar trigger, const QString &insert)
{
    // A missing selection (-1) becomes 0, where no trigger can precede the caret, so the value
    // comes back unchanged.
    const qsizetype caret = std::clamp<qsizetype>(value.selectionStart, 0, value.text.size());
    const qsizetype at = QStringView(value.text).first(caret).lastIndexOf(trigger);
    if (at < 0)
        return value;
    // Starting from a fresh value also clears the composing range, whose offsets would no longer
    // fit the new text.
    EditingValue result;
    result.text = value.text.left(at) + trigger + insert + u' ' + value.text.mid(caret);
    // The 2 counts the trigger and the space. Picking "anna" for "hi @an" gives "hi @anna " with
    // the caret at 3 + 4 + 2 = 9.
    result.selectionStart = result.selectionEnd = at + insert.size() + 2;
    return result;
}

QString toWire(const QString &text, const QList<Member> &people, const QList<Channel> &channels,
               const QList<Role> &roles)
{
    // The innermost call runs first, so a word that names both a role and a person becomes the
    // role's token.
    return channelsToWire(peopleToWire(rolesToWire(text, roles), people), channels);
}

QString fromWire(const QString &text, const ReferenceNames &names)
{
    // The character after "<" or "<@" keeps the three patterns apart: a role token has "&" where a
    // person token needs a digit.
    static const QRegularExpression wire(QStringLiteral("<@([0-9]{1,20})>"));
    static const QRegularExpression roleWire(QStringLiteral("<@&([0-9]{1,20})>"));
    static const QRegularExpression channelWire(QStringLiteral("<#([0-9]{1,20})>"));
    QString out = readBack(text, wire, u'@', names.username);
    out = readBack(out, roleWire, u'@', names.roleName);
    return readBack(out, channelWire, u'#', names.channelName);
}

} // namespace tarvolin
