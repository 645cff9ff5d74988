/*
 * Reduces a message to one line in three steps: split it into blocks, write each block's inline
 * pieces as readable words, then squeeze the white space. flatten does the middle step and calls
 * itself for pieces that hold other pieces, with all output going into one shared string. Person
 * names come through a callback, which peopleNames builds on the store.
 */
#include "ui/text/plain_text.h"

#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/text/expression_text.h"
#include "ui/text/markup.h"
#include "ui/text/time_text.h"

namespace tarvolin {

namespace {

// `done` marks the end of the last piece handled. The plain text before each piece is copied from
// there, and the rest after the loop, so a text without pieces is copied whole.
void flatten(QStringView text, const NameLookup &nameOf, const L10n &l10n, QString &out)
{
    using markup::InlineKind;
    markup::InlineScanner scanner(text);
    markup::InlineMatch match;
    qsizetype done = 0;
    while (scanner.next(match)) {
        out += text.mid(done, match.start - done);
        done = match.start + match.length;
        switch (match.kind) {
        case InlineKind::Esc:
        case InlineKind::Code:
        case InlineKind::Bare:
            out += match.body;
            break;
        case InlineKind::Spoiler:
            // The hidden text is not copied, so a spoiler stays hidden in the flattened line.
            out += l10n.spoiler();
            break;
        case InlineKind::Bold:
        case InlineKind::Under:
        case InlineKind::Strike:
        case InlineKind::Em:
        case InlineKind::Em2:
        case InlineKind::MaskedLink:
            // Only the inner text goes on; a masked link thus keeps its words and loses its
            // address.
            flatten(match.body, nameOf, l10n, out);
            break;
        case InlineKind::Role:
            out += u"@…";
            break;
        case InlineKind::Channel:
            out += u"#…";
            break;
        case InlineKind::Emoji:
            out += u':';
            out += match.extra;
            out += u':';
            break;
        case InlineKind::Mention: {
            // An unset callback is allowed and reads like an unknown person: "@…".
            const std::optional<QString> name = nameOf ? nameOf(match.body.toString()) : std::nullopt;
            out += u'@' + (name ? *name : QStringLiteral("…"));
            break;
        }
        case InlineKind::Time:
            // Seconds beyond any date stay the token as written.
            if (const std::optional<QDateTime> time = tokenTime(match.body)) {
                out += stamp(l10n, *time, match.extra.isEmpty() ? QChar(u'f') : match.extra.front());
                break;
            }
            out += text.mid(match.start, match.length);
            break;
        case InlineKind::All:
        case InlineKind::Link:
            out += text.mid(match.start, match.length);
            break;
        }
    }
    out += text.mid(done);
}

}  // namespace

NameLookup peopleNames(const Workspace &workspace)
{
    // The lookup holds a reference, so the workspace must outlive it. The store is asked at each
    // call, not when the lookup is made.
    return [&workspace](const QString &accountId) -> std::optional<QString> {
        if (const std::optional<Member> person = workspace.people().person(accountId))
            return person->displayName;
        return std::nullopt;
    };
}

QString plainText(const QString &text, const NameLookup &nameOf, const L10n &l10n)
{
    if (isGif(text))
        return QStringLiteral("GIF");
    QString joined;
    for (const markup::Block &block : markup::blocks(text)) {
        if (!joined.isEmpty())
            joined += u' ';
        // Code is copied as it stands, since markup characters inside it are not markup.
        if (const auto *code = std::get_if<markup::Code>(&block)) {
            joined += code->text;
            continue;
        }
        // Every other block kind must have a `text` member for this to compile. List markers and
        // heading levels do not reach the output.
        std::visit([&](const auto &b) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(b)>, markup::Code>)
                flatten(b.text, nameOf, l10n, joined);
        }, block);
    }
    // Every run of white space becomes one space, without a pattern: a pattern refuses text
    // with a lone surrogate, and this must not.
    QString line;
    line.reserve(joined.size());
    bool space = false;
    for (QChar c : joined) {
        if (markup::isSpace(c)) {
            // A space is only noted here and written before the next visible character, which
            // drops white space at both ends: "  a \n b " becomes "a b".
            space = !line.isEmpty();
            continue;
        }
        if (space)
            line += u' ';
        space = false;
        line += c;
    }
    return line;
}

} // namespace tarvolin
