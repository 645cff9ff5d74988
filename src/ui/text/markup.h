// The chat's message markup: how a message text splits into blocks (fenced code, quotes,
// headings, small print, list items, runs of ordinary lines) and how a block's text splits into
// inline pieces. Pure text work: no widgets, no store.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace tarvolin {

namespace markup {

// Block texts are raw: their inline markup is split only when they are drawn.
struct Lines {
    QString text;   // one or more ordinary lines joined by "\n"
    bool operator==(const Lines &) const = default;
};
struct Code {
    QString lang;   // the fence's tag in lower case, empty without one
    QString text;
    bool operator==(const Code &) const = default;
};
struct Quote {
    QString text;   // the quoted lines without their markers
    bool operator==(const Quote &) const = default;
};
struct Heading {
    int level = 1;  // 1 to 3
    QString text;
    bool operator==(const Heading &) const = default;
};
struct Subtext {
    QString text;
    bool operator==(const Subtext &) const = default;
};
struct Item {
    int level = 0;   // 0 to 2
    QString marker;  // "•" for "-" and "*" items, else the typed number with its dot
    QString text;
    bool operator==(const Item &) const = default;
};
using Block = std::variant<Lines, Code, Quote, Heading, Subtext, Item>;

// The blocks of a message text in order; never empty (an empty text is one empty Lines).
QList<Block> blocks(const QString &text);
// The first `length` characters of a text (one fewer where the cut would split a surrogate
// pair), with a fence that the cut leaves open closed again, so that the blocks of the start of
// a long text read as they do in the whole.
QString head(const QString &text, qsizetype length);
// A heading, small-print or list-item line; none for any other line.
std::optional<Block> lineBlock(QStringView line);

// The kinds of inline pieces, in the order in which they are tried at each position.
enum class InlineKind {
    Esc, Code, Spoiler, Bold, Under, Strike, MaskedLink, Bare, Time, Role, Channel, Emoji,
    Mention, All, Em, Em2, Link,
};

// One inline piece found in a text. The views point into the text that was scanned.
struct InlineMatch {
    InlineKind kind = InlineKind::Esc;
    qsizetype start = 0;    // of the whole piece
    qsizetype length = 0;
    // The escaped character, the code, the hidden text, the inner text of an emphasis, the link
    // words, the address, the time's seconds, the id of a role, channel, emoji or person, or the
    // "@everyone"/"@here" word.
    QStringView body;
    // The masked link's address, the time's style letter (empty without one), the emoji's name.
    QStringView extra;
};

// The white-space characters of the grammar (the ECMAScript set, wider than the engine's own
// \s), written for the inside of a character class.
inline constexpr char kSpaces[] =
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}";

// One character of the grammar's white space.
bool isSpace(QChar c);

// Bold, underline, strike-through, both emphases and masked link words hold inline pieces of
// their own; the rest are taken as they are.
bool isContainer(InlineKind kind);

// Walks the inline pieces of one text from left to right without overlap: the earliest piece
// wins, and at one position the first kind in order. Text between pieces is plain. A text that is
// not valid UTF-16 (a lone surrogate) has no pieces. Making one costs nothing; the text is read
// once, from left to right, as pieces are asked for.
class InlineScanner
{
public:
    explicit InlineScanner(QStringView text) : m_text(text) {}
    // The next piece; false after the last one.
    bool next(InlineMatch &match);

private:
    bool pieceAt(qsizetype at, InlineMatch &match) const;

    QStringView m_text;
    qsizetype m_from = 0;
    bool m_checked = false;
    bool m_none = false;
};

}  // namespace markup

} // namespace tarvolin
