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

#include <memory>
#include <optional>
#include <vector>

class PictureCache;
class L10n;
class QPainter;
struct MentionScope;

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
    void paint(QPainter *painter, QPointF origin, PictureCache *pictures) const;
    // What answers the pointer at `point`, relative to the top-left corner.
    std::optional<MarkdownTarget> targetAt(QPointF point) const;

    // The blocks as built, top to bottom; a trailing mark after final code is one more.
    int paragraphCount() const { return int(m_paragraphs.size()); }
    const SpanText &paragraph(int index) const;

    // Moves the code box under `point` sideways by `dx`, within its text; false when there is
    // no code box there or it already shows its whole width.
    bool scrollCodeAt(QPointF point, qreal dx);

    // The whole text as assistive technology reads it, one block to a line.
    QString spoken() const;

    bool isEmojiOnly() const { return m_emojiOnly; }
    int spoilerCount() const { return m_spoilers; }
    // The addresses of every emoji picture the text shows.
    QStringList pictureAddresses() const;

private:
    struct Paragraph;
    struct BlockStyle;

    void addBlock(const BlockStyle &style, QStringView text, bool last, SpanContext &context);
    void addTrailingLine();
    qreal layOutParagraph(Paragraph &paragraph, qreal width);

    MarkdownInputs m_inputs;
    std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
    qreal m_width = -1;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    bool m_emojiOnly = false;
    int m_spoilers = 0;
};
