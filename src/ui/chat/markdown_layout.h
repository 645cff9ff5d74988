// One message text made ready to paint: its blocks built into text layouts with their pills,
// chips, spoilers and pictures, laid out once per width and then drawn and hit-tested from that
// cache.
#pragma once

#include "design_system/palette.h"
#include "ui/chat/markdown_spans.h"

#include <QFont>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTextLayout>

#include <compare>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace tarvolin {

class PictureCache;
class L10n;
struct MentionScope;

// A place between two characters of the shown text: its block and the offset in that block.
struct TextSpot {
    int block = 0;
    int offset = 0;
    auto operator<=>(const TextSpot &) const = default;
};
using TextRange = std::pair<TextSpot, TextSpot>;   // from the first place to the second

struct MarkdownInputs {
    QString text;
    // Drawn after the last line, quote, list item, heading or small print, or on a line of its
    // own after a final code block; empty for none.
    QString trailing;
    const MentionScope *scope = nullptr;
    TarvolinPalette palette;
    QSet<int> revealed;          // spoilers shown, by number
    const L10n *l10n = nullptr;
    qreal textScale = 1.0;
};

// How much of a message text is built and laid out: a longer one is shown cut after this many
// characters of its blocks, with "Show more" under it. Any server can send a text of megabytes.
inline constexpr qsizetype kShownLength = 8000;

class MarkdownLayout
{
public:
    explicit MarkdownLayout(const MarkdownInputs &inputs);
    ~MarkdownLayout();
    MarkdownLayout(const MarkdownLayout &) = delete;
    MarkdownLayout &operator=(const MarkdownLayout &) = delete;

    // Lays the text out at `width` (again only when the width changed); the height it takes.
    qreal layOut(qreal width);
    qreal height() const { return m_height; }
    // The width of the widest line, for a text narrower than its box.
    qreal naturalWidth() const { return m_naturalWidth; }

    // Draws the text laid out last with its top-left corner at `origin`, its emoji pictures from
    // `pictures` (none: placeholders).
    // `selected`, when given, is drawn in the selection colour under its text.
    void paint(QPainter *painter, QPointF origin, PictureCache *pictures,
               std::optional<TextRange> selected = std::nullopt) const;
    // What answers the pointer at `point`, relative to the top-left corner.
    std::optional<MarkdownTarget> targetAt(QPointF point) const;

    // The place nearest `point` (relative to the top-left corner) where a selection may end:
    // above the text its start, below it its end, beside a line that line's start or end.
    TextSpot spotAt(QPointF point) const;
    // The middle of the line at `spot`, where a press would put it, relative to the corner.
    QPointF pointOf(TextSpot spot) const;
    // The end of what may be selected: the edited mark after the text is not.
    TextSpot end() const;
    // The text between two places as a reader sees it: emoji pictures by their names, each
    // block on a line of its own, without the padding of pills and chips.
    QString plainBetween(TextSpot from, TextSpot to) const;

    // The blocks as built, top to bottom; a trailing mark after final code is one more.
    int paragraphCount() const { return int(m_paragraphs.size()); }
    const SpanText &paragraph(int index) const;

    // Moves the code box under `point` sideways by `dx`, within its text; false when there is
    // no code box there or it already shows its whole width.
    bool scrollCodeAt(QPointF point, qreal dx);

    // The whole text as assistive technology reads it, one block to a line.
    QString spoken() const;

    // Whether the text was too long to show whole.
    bool isCut() const { return m_cut; }
    bool isEmojiOnly() const { return m_emojiOnly; }
    int spoilerCount() const { return m_spoilers; }
    // The addresses of every emoji picture the text shows.
    QStringList pictureAddresses() const;

private:
    struct Paragraph;
    struct BlockStyle;

    void addBlock(const BlockStyle &style, QStringView text, bool last, SpanContext &context);
    void addTrailingLine();
    void addShowMoreLine();
    qreal layOutParagraph(Paragraph &paragraph, qreal width);

    MarkdownInputs m_inputs;
    std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
    qreal m_width = -1;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    bool m_emojiOnly = false;
    bool m_cut = false;
    int m_spoilers = 0;
};

} // namespace tarvolin
