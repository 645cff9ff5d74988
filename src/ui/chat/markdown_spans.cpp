/*
 * Turns inline markup into one string of shown text plus lists that point into it by character
 * offset: formats, fills behind chips, press targets, picture slots and labels. The scanner finds
 * the pieces, the gaps between them go in as plain text, and styled pieces are scanned again with
 * a changed format, so styles nest. Text is added in reading order at the end, so a range is
 * recorded by taking the text's size before and after. Reading back later walks the same string,
 * using the labels in place of text that has no words of its own.
 */
#include "ui/chat/markdown_spans.h"

#include "design_system/fonts.h"
#include "l10n/l10n.h"
#include "ui/chat/markdown_metrics.h"
#include "ui/text/markup.h"
#include "ui/chat/mention_scope.h"
#include "ui/text/time_text.h"

#include <QFontMetricsF>

#include <algorithm>

namespace tarvolin {

namespace {

using markup::InlineKind;

// Pads a pill or chip on both sides without letting a line break in.
constexpr QChar kPad(0x202F);
// Keep a pill's "@" with its name inside text of the other direction.
constexpr QChar kIsolate(0x2068);
constexpr QChar kIsolateEnd(0x2069);
// Stands in for an emoji picture; its advance is stretched to the picture's size.
constexpr QChar kPictureSlot(0x00A0);

struct Look {
    QColor text;
    QColor fill;
};

// `mine` gives the strong accent pill, used for the reader's own name, their own roles and
// mentions of everyone; other pills get the soft accent fill.
Look pill(const TarvolinPalette &palette, bool mine)
{
    if (mine)
        return {palette.onAccent, withAlpha(palette.accent, markdown_metrics::ownPillAlpha)};
    return {palette.accentText, palette.accentSoft};
}

// The fill covers the pads and isolates too, not just the name: "@Ann" becomes 1 + 1 + 4 + 1 + 1 =
// 8 characters, and the decoration is 8 long. The name goes in as plain text, so markup characters
// inside it are shown as they are. `format` is a copy, so the colour and weight end with the chip.
void appendChip(SpanText &out, const QString &text, QTextCharFormat format, const Look &look)
{
    const qsizetype start = out.text.size();
    format.setForeground(look.text);
    format.setFontWeight(QFont::DemiBold);
    appendPlain(out, QStringView(&kPad, 1), format);
    appendPlain(out, kIsolate + text + kIsolateEnd, format);
    appendPlain(out, QStringView(&kPad, 1), format);
    out.decorations.append({start, out.text.size() - start, look.fill});
}

void appendLink(SpanText &out, QStringView shown, QTextCharFormat format, const TarvolinPalette &palette,
                MarkdownTarget target)
{
    format.setForeground(palette.accentText);
    format.setFontUnderline(true);
    const qsizetype start = out.text.size();
    appendPlain(out, shown, format);
    out.targets.append({start, out.text.size() - start, std::move(target)});
}

// The picture takes up one character of text. The slot's font is set to the picture's size so that
// the line grows tall enough to hold it.
void appendPicture(SpanText &out, const QString &address, const QString &name,
                   const QTextCharFormat &base, bool emojiOnly)
{
    using namespace markdown_metrics;
    const int size = emojiOnly ? emojiOnlySize : emojiSize;
    QTextCharFormat format = base;
    QFont font = base.font();
    font.setPixelSize(size);
    format.setFont(font);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(kPictureSlot);
    // Spacing comes after setFont, which would otherwise overwrite it. It is added to the
    // character's own advance, so that advance is subtracted: if the slot measures 6 at size 22,
    // the spacing is 16 and the total 22; in an emoji-only text, 48 + 4 makes the total 52.
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(size + (emojiOnly ? emojiOnlyGap : 0) - advance);
    format.setForeground(Qt::transparent);
    // Both entries take the text's size before the slot is appended, which is the slot's own
    // index. SpanText::plain pairs a picture with its label by that equal index.
    out.pictures.append({out.text.size(), address, size});
    out.labels.append({out.text.size(), 1, u':' + name + u':'});
    appendPlain(out, QStringView(&kPictureSlot, 1), format);
}

// `format` already holds the styles of the pieces around this one. `source` must be the text that
// `match` was found in, because an unreadable time is copied back out of it.
void appendPiece(SpanText &out, QStringView source, const markup::InlineMatch &match,
                 const QTextCharFormat &format, SpanContext &context)
{
    // The palette must be set, as must `l10n` once a time is shown. The scope may be null: names
    // then fall back to "…" and emoji to their written names.
    const TarvolinPalette &palette = *context.palette;
    const MentionScope *scope = context.scope;
    switch (match.kind) {
    case InlineKind::Esc:
        appendPlain(out, match.body, format);
        return;
    case InlineKind::Code: {
        QTextCharFormat code = format;
        code.setFont(context.codeFont);
        // setFont replaces the weight along with the family, so it is put back here to keep code
        // inside bold text bold.
        code.setFontWeight(format.fontWeight());
        const qsizetype start = out.text.size();
        appendPlain(out, QStringView(&kPad, 1), code);
        appendPlain(out, match.body, code);
        appendPlain(out, QStringView(&kPad, 1), code);
        out.decorations.append({start, out.text.size() - start, palette.surfaceRaised});
        return;
    }
    case InlineKind::Spoiler: {
        // Counted whether shown or hidden, so revealing one spoiler does not renumber the others.
        // With the counter at 2, this one is number 2 and the next is 3.
        const int number = context.spoilers++;
        const bool shown = context.revealed && context.revealed->contains(number);
        // Hidden text is still laid out, only transparent, so revealing it moves no line. Once
        // shown, the spoiler has neither label nor target: it is read out as its text and no
        // longer answers a press.
        QTextCharFormat hidden = format;
        if (!shown)
            hidden.setForeground(Qt::transparent);
        const qsizetype start = out.text.size();
        appendPlain(out, match.body, hidden);
        out.decorations.append({start, out.text.size() - start, shown ? palette.hover : palette.control});
        if (!shown)
            out.labels.append({start, out.text.size() - start, QStringLiteral("▒▒▒")});
        if (!shown)
            out.targets.append({start, out.text.size() - start,
                                {MarkdownTarget::Kind::Spoiler, QString(), number}});
        return;
    }
    case InlineKind::Bold: {
        QTextCharFormat bold = format;
        bold.setFontWeight(QFont::Bold);
        appendSpans(out, match.body, bold, context);
        return;
    }
    case InlineKind::Under: {
        QTextCharFormat under = format;
        under.setFontUnderline(true);
        appendSpans(out, match.body, under, context);
        return;
    }
    case InlineKind::Strike: {
        QTextCharFormat strike = format;
        strike.setFontStrikeOut(true);
        appendSpans(out, match.body, strike, context);
        return;
    }
    case InlineKind::Em:
    case InlineKind::Em2: {
        QTextCharFormat em = format;
        em.setFontItalic(true);
        appendSpans(out, match.body, em, context);
        return;
    }
    case InlineKind::MaskedLink: {
        QTextCharFormat link = format;
        link.setForeground(palette.accentText);
        link.setFontUnderline(true);
        // The length is measured after the nested pieces are in, since pads and isolates can make
        // the shown text differ in length from `match.body`. Targets inside the link are listed
        // before the link's own.
        const qsizetype start = out.text.size();
        appendSpans(out, match.body, link, context);
        out.targets.append({start, out.text.size() - start,
                            {MarkdownTarget::Kind::MaskedLink, match.extra.toString(), -1}});
        return;
    }
    case InlineKind::Bare:
    case InlineKind::Link:
        appendLink(out, match.body, format, palette,
                   {MarkdownTarget::Kind::Link, match.body.toString(), -1});
        return;
    case InlineKind::Time: {
        const std::optional<QDateTime> time = tokenTime(match.body);
        // Seconds beyond any date stay the token as written.
        if (!time) {
            appendPlain(out, source.mid(match.start, match.length), format);
            return;
        }
        // Without a style the time uses 'f'; of a longer one only the first character counts.
        const QChar style = match.extra.isEmpty() ? QChar(u'f') : match.extra.front();
        QTextCharFormat chip = format;
        const qsizetype start = out.text.size();
        appendPlain(out, QStringView(&kPad, 1), chip);
        appendPlain(out, stamp(*context.l10n, *time, style), chip);
        appendPlain(out, QStringView(&kPad, 1), chip);
        out.decorations.append({start, out.text.size() - start, palette.surfaceRaised});
        // The label covers the pads as well, so spoken text gets the full time in place of the
        // whole chip.
        out.labels.append({start, out.text.size() - start, fullTime(*context.l10n, *time)});
        return;
    }
    case InlineKind::Role: {
        const std::optional<MentionScope::RoleLook> role =
            scope && scope->roleOf ? scope->roleOf(match.body.toString()) : std::nullopt;
        const QString shown = u'@' + (role ? role->name : QStringLiteral("…"));
        // The reader's own role is tested first, so it gets the strong pill even when it has a
        // colour or its name is unknown.
        if (scope && scope->ownRoleIds.contains(match.body.toString())) {
            appendChip(out, shown, format, pill(palette, true));
        } else if (role && role->colour) {
            appendChip(out, shown, format,
                       {*role->colour, withAlpha(*role->colour, markdown_metrics::roleTintAlpha)});
        } else {
            appendChip(out, shown, format, pill(palette, false));
        }
        return;
    }
    case InlineKind::Channel: {
        const QString id = match.body.toString();
        const std::optional<QString> name =
            scope && scope->channelName ? scope->channelName(id) : std::nullopt;
        const qsizetype start = out.text.size();
        appendChip(out, u'#' + name.value_or(QStringLiteral("…")), format, pill(palette, false));
        // `name` has a value only if the scope answered, so `scope` is not null here. An unknown
        // channel shows "#…" and cannot be pressed.
        if (name && scope->onChannel)
            out.targets.append({start, out.text.size() - start, {MarkdownTarget::Kind::Channel, id, -1}});
        return;
    }
    case InlineKind::Emoji: {
        const std::optional<QString> address =
            scope && scope->emojiUrl ? scope->emojiUrl(match.body.toString()) : std::nullopt;
        if (address) {
            appendPicture(out, *address, match.extra.toString(), format, context.emojiOnly);
        } else {
            QTextCharFormat muted = format;
            muted.setForeground(palette.textMuted);
            appendPlain(out, QString(u':' + match.extra.toString() + u':'), muted);
        }
        return;
    }
    case InlineKind::Mention: {
        const QString id = match.body.toString();
        const std::optional<QString> name =
            scope && scope->personName ? scope->personName(id) : std::nullopt;
        const qsizetype start = out.text.size();
        appendChip(out, u'@' + name.value_or(QStringLiteral("…")), format,
                   pill(palette, scope && id == scope->meId));
        // Unlike a channel, a person can be pressed even while the name is unknown and "@…" is
        // shown.
        if (scope && scope->onPerson)
            out.targets.append({start, out.text.size() - start, {MarkdownTarget::Kind::Person, id, -1}});
        return;
    }
    case InlineKind::All:
        appendChip(out, match.body.toString(), format, pill(palette, true));
        return;
    }
}

}  // namespace

// Labels must be in ascending order without overlap, which holds because they are added as the
// text grows. For "a", a picture slot and "b" with the label ":cat:" at 1, it copies "a", adds the
// label, continues from 2 and gives "a:cat:b".
QString SpanText::spoken() const
{
    QString out;
    qsizetype done = 0;
    for (const Label &label : labels) {
        out += QStringView(text).mid(done, label.start - done);
        out += label.text;
        done = label.start + label.length;
    }
    out += QStringView(text).mid(done);
    // Removed only after the labels are placed, because label offsets count these characters.
    out.remove(kPad);
    out.remove(kIsolate);
    out.remove(kIsolateEnd);
    out.replace(QChar::LineSeparator, u'\n');
    return out;
}

// Out-of-range places are clamped and a reversed range gives an empty string: for 10 characters,
// (8, 3) becomes (8, 8). Times keep the short stamp that is drawn, not the full time of their
// label.
QString SpanText::plain(qsizetype start, qsizetype end) const
{
    start = std::clamp<qsizetype>(start, 0, text.size());
    end = std::clamp<qsizetype>(end, start, text.size());
    QString out;
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = text[i];
        if (c == kPad || c == kIsolate || c == kIsolateEnd)
            continue;
        if (c == QChar::LineSeparator) {
            out += u'\n';
            continue;
        }
        // A picture is recognised by its index, not its character, since a no-break space can also
        // be typed in a message.
        const auto picture = std::find_if(pictures.begin(), pictures.end(),
                                          [i](const Picture &p) { return p.at == i; });
        if (picture != pictures.end()) {
            const auto label = std::find_if(labels.begin(), labels.end(), [i](const Label &l) { return l.start == i; });
            if (label != labels.end())
                out += label->text;
            continue;
        }
        out += c;
    }
    return out;
}

// Each call adds one format range over exactly the text it appends. Newlines are swapped one for
// one, so no recorded offset shifts.
void appendPlain(SpanText &out, QStringView text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    const qsizetype start = out.text.size();
    out.text += text;
    // A text layout breaks lines only at line separators.
    for (qsizetype i = start; i < out.text.size(); ++i) {
        if (out.text[i] == u'\n')
            out.text[i] = QChar::LineSeparator;
    }
    out.formats.append({int(start), int(text.size()), format});
}

// `done` is the end of the last match in `source`. In "a **b** c" the match starts at 2 and is 5
// long: "a " goes in first, then a bold "b", and the tail from 7 is " c". A nested call scans the
// match's body with its own scanner, so its offsets count from the start of that body.
void appendSpans(SpanText &out, QStringView source, const QTextCharFormat &format,
                 SpanContext &context)
{
    markup::InlineScanner scanner(source);
    markup::InlineMatch match;
    qsizetype done = 0;
    while (scanner.next(match)) {
        appendPlain(out, source.mid(done, match.start - done), format);
        appendPiece(out, source, match, format, context);
        done = match.start + match.length;
    }
    appendPlain(out, source.mid(done), format);
}

// Families are tried in order, and the style hint steers Qt to a fixed-width font when none of
// them is installed.
QFont codeFont(int pixelSize)
{
    QFont font;
    font.setFamilies(withEmojiFont({QStringLiteral("monospace"), QStringLiteral("Consolas"), QStringLiteral("Menlo"),
                                    QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"),
                                    QStringLiteral("Onest")}));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tarvolin
