// Turns the text of one block into what a text layout draws: the shown text with its character
// formats, the rounded backgrounds of pills, chips and spoilers, the ranges that answer the
// pointer, and the places of emoji pictures.
#pragma once

#include "design_system/palette.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTextLayout>

namespace tarvolin {

class L10n;
struct MentionScope;

// What a pointer over a piece of message text reaches.
struct MarkdownTarget {
    // ShowMore: the end of a text shown cut, which opens the whole of it.
    enum class Kind { Link, MaskedLink, Person, Channel, Spoiler, ShowMore };
    Kind kind = Kind::Link;
    QString value;      // the address or the id
    int spoiler = -1;   // the spoiler's number in the text
    bool operator==(const MarkdownTarget &) const = default;
};

struct SpanText {
    struct Decoration {
        qsizetype start, length;
        QColor fill;
    };
    struct Target {
        qsizetype start, length;
        MarkdownTarget target;
    };
    struct Picture {
        qsizetype at;       // the character that stands in for it
        QString address;
        int size;
    };

    // What assistive technology reads in place of a range: a hidden spoiler, a time, an emoji.
    struct Label {
        qsizetype start, length;
        QString text;
    };

    QString text;
    QList<QTextLayout::FormatRange> formats;
    QList<Decoration> decorations;
    QList<Target> targets;
    QList<Picture> pictures;
    QList<Label> labels;

    // The text as it is read aloud: with the labels in place and without the padding.
    QString spoken() const;
    // The shown text from `start` to `end` as plain text: emoji pictures by their names, line
    // breaks as "\n", without the padding.
    QString plain(qsizetype start, qsizetype end) const;
};

// What the spans of one build share: the lookups, the look, the revealed spoilers and the
// counter that numbers the spoilers of the whole text in order.
struct SpanContext {
    const MentionScope *scope = nullptr;
    const TarvolinPalette *palette = nullptr;
    const L10n *l10n = nullptr;
    const QSet<int> *revealed = nullptr;
    int spoilers = 0;
    bool emojiOnly = false;
    QFont codeFont;
};

// Appends the inline pieces of `source` in the block's `format`.
void appendSpans(SpanText &out, QStringView source, const QTextCharFormat &format,
                 SpanContext &context);
// Appends `text` as it is.
void appendPlain(SpanText &out, QStringView text, const QTextCharFormat &format);

// The code font: a monospace family with its fallbacks.
QFont codeFont(int pixelSize);

} // namespace tarvolin
