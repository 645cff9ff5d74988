/*
 * Turns message text into paragraphs, lays them out for a width, paints them and maps between
 * points and places in the text. The constructor splits the text into blocks and makes a paragraph
 * of each, with further ones for a trailing mark below code and for "show more". layOut then gives
 * the paragraphs their positions, which painting, hit tests and scrolling read, so it has to run
 * before them. A paragraph's index is the block number in a TextSpot. The texts stay as
 * constructed; later calls change only positions, sizes and the sideways scroll of code boxes.
 */
#include "ui/chat/markdown_layout.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/text/code_highlighter.h"
#include "ui/text/expression_text.h"
#include "ui/chat/markdown_metrics.h"
#include "ui/text/markup.h"
#include "ui/common/picture_cache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

using namespace markdown_metrics;

// Decides a paragraph's margins and what is drawn with it: Item has a marker to the left of its
// text, Code a padded box without wrapping, Quote a bar.
enum class Frame { None, Item, Code, Quote };

// A code line is never wrapped; its box clips what is wider.
constexpr qreal kNoWrapWidth = 1e6;

QFont scaledFont(const tokens::TextStyle &style, qreal scale)
{
    QFont font = TarvolinTheme::font(style.withWeight(tokens::regular));
    // Rounded to whole pixels and kept at 1 or more, since QFont refuses a pixel size of 0. A size
    // of 14 at scale 1.25 is 17.5 and becomes 18.
    font.setPixelSize(std::max(1, int(std::lround(style.size * scale))));
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

// The blocks within kShownLength characters: the block that crosses it is cut, never inside a
// surrogate pair, and ends in "…"; the blocks after it are left out.
// `cut` is set when anything is left out, and kept when already set.
QList<markup::Block> shownBlocks(QList<markup::Block> all, bool &cut)
{
    // A budget of UTF-16 units shared by all blocks. With 10 left, a block of 15 keeps 10 and gets
    // the ellipsis; a block of exactly 10 stays whole, and the next block that has text is cut
    // down to the ellipsis alone.
    qsizetype left = kShownLength;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The visitor returns a reference into the list, so the assignment below changes the block
        // itself. It needs a `text` member in every kind of block.
        QString &text = std::visit([](auto &block) -> QString & { return block.text; }, all[i]);
        if (text.size() <= left) {
            left -= text.size();
            continue;
        }
        qsizetype keep = left;
        if (keep > 0 && text[keep - 1].isHighSurrogate())
            --keep;
        text = text.first(keep) + u'…';   // a copy of its own, not the long one's memory
        all.resize(i + 1);
        cut = true;
        break;
    }
    return all;
}

}  // namespace

// The look of one block as the constructor hands it to addBlock; the defaults are those of plain
// body text without a frame.
struct MarkdownLayout::BlockStyle {
    QFont font;
    QColor colour;
    qreal lineHeight = 1.5;
    Frame frame = Frame::None;
    qreal gapAbove = 0;
    QString marker;
};

// One block as it is painted. `layout` is given the same text as `spans`, so an offset into one is
// valid in the other; targets, pictures, decorations and selections all depend on that.
struct MarkdownLayout::Paragraph {
    Frame frame = Frame::None;
    SpanText spans;
    QTextLayout layout;
    std::unique_ptr<QTextLayout> marker;
    // The width kept for the marker, between the indent and the text.
    qreal markerBox = 0;
    qreal indent = 0;
    qreal linePitch = 0;     // the least height of one line
    qreal gapAbove = 0;
    // Set by the layout, relative to the text's top-left corner.
    qreal top = 0;
    // Counts the gap above and both margins, so the heights of all paragraphs add up to the height
    // of the whole.
    qreal height = 0;
    QPointF textOrigin;
    QRectF box;              // the code box or the quote bar
    qreal textWidth = 0;     // of the widest line
    qreal scrolled = 0;      // how far a code box is moved sideways
    int selectable = 0;      // the shown text up to the edited mark
};

MarkdownLayout::MarkdownLayout(const MarkdownInputs &inputs) : m_inputs(inputs)
{
    const qreal scale = inputs.textScale;
    const TarvolinPalette &palette = inputs.palette;
    // Only the start of a long text is read: the markers that the blocks leave out are allowed
    // for as much again. A text that long is no text of emoji alone.
    const QString start = markup::head(inputs.text, 2 * kShownLength);
    // The first of two reasons for a cut: text beyond the part that is read. shownBlocks adds the
    // second, too much text left once it is split into blocks, and does not reset a true value.
    m_cut = inputs.text.size() > 2 * kShownLength;
    m_emojiOnly = !m_cut && onlyEmoji(inputs.text);
    SpanContext context;
    context.scope = inputs.scope;
    context.palette = &m_inputs.palette;
    context.l10n = inputs.l10n ? inputs.l10n : &L10n::of();
    context.revealed = &m_inputs.revealed;
    context.emojiOnly = m_emojiOnly;
    context.codeFont = codeFont(int(std::lround(inlineCodeSize * scale)));

    const QList<markup::Block> all = shownBlocks(markup::blocks(start), m_cut);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The last block carries the trailing text at its end.
        const bool last = i + 1 == all.size();
        const bool first = i == 0;
        BlockStyle style{scaledFont(body, scale), palette.text, body.lineHeight};
        std::visit([&](const auto &block) {
            using B = std::decay_t<decltype(block)>;
            if constexpr (std::is_same_v<B, markup::Item>) {
                style.frame = Frame::Item;
                style.marker = block.marker;
                addBlock(style, block.text, last, context);
                // The style has no indent, so it is set on the paragraph that addBlock has just
                // pushed. Level 0 gets itemIndent alone, and each further level adds
                // itemLevelStep.
                m_paragraphs.back()->indent = (itemIndent + itemLevelStep * block.level) * scale;
            } else if constexpr (std::is_same_v<B, markup::Subtext>) {
                style.font = scaledFont(subtext, scale);
                style.colour = palette.textMuted;
                addBlock(style, block.text, last, context);
            } else if constexpr (std::is_same_v<B, markup::Heading>) {
                const tokens::TextStyle &look =
                    block.level == 1 ? heading1 : block.level == 2 ? heading2 : heading3;
                style.font = scaledFont(look, scale);
                style.lineHeight = look.lineHeight;
                // A heading that opens the message gets no gap, so its text begins at the top.
                style.gapAbove = first ? 0 : headingGap * scale;
                addBlock(style, block.text, last, context);
            } else if constexpr (std::is_same_v<B, markup::Code>) {
                style.font = codeFont(int(std::lround(code.size * scale)));
                style.lineHeight = code.lineHeight;
                style.frame = Frame::Code;
                // `last` is passed as false even for the last block: the trailing text would
                // otherwise join the final code line and scroll with it. It gets a paragraph of
                // its own further down.
                addBlock(style, block.text, false, context);
                Paragraph &paragraph = *m_paragraphs.back();
                // The code's own runs replace the plain text that addBlock put in.
                paragraph.spans.formats.clear();
                // The runs count from the start of the block's text and are used as layout offsets
                // unchanged. That holds because code goes in through appendPlain as the only text
                // of its paragraph.
                for (const CodeRun &run : highlight(block.text, block.lang)) {
                    QTextCharFormat format;
                    format.setFont(style.font);
                    format.setForeground(style.colour);
                    switch (run.token) {
                    case CodeToken::Plain:
                        break;
                    case CodeToken::Comment:
                        format.setForeground(palette.textMuted);
                        format.setFontItalic(true);
                        break;
                    case CodeToken::String:
                        format.setForeground(palette.successText);
                        break;
                    case CodeToken::Number:
                        format.setForeground(palette.info);
                        break;
                    case CodeToken::Keyword:
                        format.setForeground(palette.accentText);
                        format.setFontWeight(QFont::DemiBold);
                        break;
                    }
                    paragraph.spans.formats.append({int(run.start), int(run.length), format});
                }
                // The layout keeps its own list of formats, so changing spans.formats alone would
                // leave the code painted as addBlock set it.
                paragraph.layout.setFormats(paragraph.spans.formats);
                if (last && !inputs.trailing.isEmpty())
                    addTrailingLine();
            } else if constexpr (std::is_same_v<B, markup::Quote>) {
                style.frame = Frame::Quote;
                addBlock(style, block.text, last, context);
            } else {
                addBlock(style, block.text, last, context);
            }
        }, all[i]);
    }
    // Added after the loop so that it stands below everything else, a trailing line included.
    if (m_cut)
        addShowMoreLine();
    // Read only now, after the blocks have gone through the one shared context.
    m_spoilers = context.spoilers;
}

MarkdownLayout::~MarkdownLayout() = default;

// Builds a paragraph and pushes it as the last one, where callers adjust it through
// m_paragraphs.back(). It sets no positions, as those need a width and come from layOutParagraph.
void MarkdownLayout::addBlock(const BlockStyle &style, QStringView text, bool last,
                              SpanContext &context)
{
    auto paragraph = std::make_unique<Paragraph>();
    paragraph->frame = style.frame;
    paragraph->gapAbove = style.gapAbove;
    // A size of 15 with line height 1.5 is 22.5 and becomes a pitch of 23.
    paragraph->linePitch = std::ceil(style.font.pixelSize() * style.lineHeight);
    QTextCharFormat format;
    format.setFont(style.font);
    format.setForeground(style.colour);
    // Code goes in literally, so markers typed inside it stay visible; other text is read for its
    // inline markup.
    if (style.frame == Frame::Code)
        appendPlain(paragraph->spans, text, format);
    else
        appendSpans(paragraph->spans, text, format, context);
    // Taken before the trailing text is appended, so that text is painted on the same line but can
    // be neither selected nor copied.
    paragraph->selectable = int(paragraph->spans.text.size());
    if (last && !m_inputs.trailing.isEmpty()) {
        QTextCharFormat muted;
        muted.setFont(scaledFont(trailing, m_inputs.textScale));
        muted.setForeground(m_inputs.palette.textMuted);
        appendPlain(paragraph->spans, m_inputs.trailing, muted);
    }
    // Set once the spans are complete, since the layout works on its own copy of text and formats.
    paragraph->layout.setText(paragraph->spans.text);
    paragraph->layout.setFont(style.font);
    paragraph->layout.setFormats(paragraph->spans.formats);
    QTextOption option;
    // A word wider than the line, such as a long address, breaks anywhere instead of running past
    // the edge.
    option.setWrapMode(style.frame == Frame::Code ? QTextOption::NoWrap
                                                  : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    // Right-to-left text stands at the right edge; the layout does not mirror its alignment itself.
    if (style.frame != Frame::Code && paragraph->spans.text.isRightToLeft())
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    paragraph->layout.setTextOption(option);
    // Without this QTextLayout may drop its glyph data after layout and would have to work it out
    // again for each drawing.
    paragraph->layout.setCacheEnabled(true);
    if (style.frame == Frame::Item) {
        // The width depends on the kind of marker and not on its measured text, so items 9 and 10
        // of one level start their text at the same x.
        paragraph->markerBox = (style.marker == u"•" ? bulletBox : numberBox) * m_inputs.textScale;
        paragraph->marker = std::make_unique<QTextLayout>(style.marker, style.font);
        QTextCharFormat secondary;
        secondary.setForeground(m_inputs.palette.textSecondary);
        paragraph->marker->setFormats({{0, int(style.marker.size()), secondary}});
    }
    m_paragraphs.push_back(std::move(paragraph));
}

void MarkdownLayout::addTrailingLine()
{
    BlockStyle style{scaledFont(trailing, m_inputs.textScale), m_inputs.palette.textMuted,
                     trailing.lineHeight};
    SpanContext none;
    // On a line of its own the mark needs no space before it.
    addBlock(style, m_inputs.trailing.trimmed(), false, none);
    // With nothing selectable, spotAt, end and plainBetween pass over this line.
    m_paragraphs.back()->selectable = 0;
}

void MarkdownLayout::addShowMoreLine()
{
    const L10n &l10n = m_inputs.l10n ? *m_inputs.l10n : L10n::of();
    BlockStyle style{scaledFont(body, m_inputs.textScale), m_inputs.palette.accentText, body.lineHeight};
    SpanContext none;
    addBlock(style, l10n.showMore(), false, none);
    Paragraph &paragraph = *m_paragraphs.back();
    // The target spans the whole label, so targetAt reports ShowMore for a hit on it.
    paragraph.spans.targets.append({0, paragraph.spans.text.size(), MarkdownTarget{MarkdownTarget::Kind::ShowMore}});
    paragraph.selectable = 0;
}

// Lays out one paragraph below those before it, reading its top from m_height, so the paragraphs
// have to be handled in order. Lines are placed relative to textOrigin. Returns the height taken
// up, which layOut adds to m_height.
qreal MarkdownLayout::layOutParagraph(Paragraph &paragraph, qreal width)
{
    const qreal scale = m_inputs.textScale;
    qreal left = 0;
    qreal padY = 0;
    qreal margin = 0;
    switch (paragraph.frame) {
    case Frame::None:
        break;
    case Frame::Item:
        left = paragraph.indent + paragraph.markerBox;
        break;
    case Frame::Code:
        left = codePaddingX * scale;
        padY = codePaddingX * scale;
        margin = codeMargin * scale;
        break;
    case Frame::Quote:
        left = (quoteBar + quoteGap) * scale;
        margin = quoteMargin * scale;
        break;
    }
    const qreal right = paragraph.frame == Frame::Code ? codePaddingX * scale : 0;
    // At least 1, so padding and indents wider than the whole width do not give a negative line
    // width.
    const qreal lineWidth = std::max<qreal>(1, width - left - right);
    QTextLayout &layout = paragraph.layout;
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(paragraph.frame == Frame::Code ? kNoWrapWidth : lineWidth);
        // A line taller than the pitch, for example from a fallback font, gets its own height so
        // that it does not overlap the next. A lower one is centred: a height of 18 in a pitch of
        // 23 starts 2.5 further down.
        const qreal pitch = std::max(paragraph.linePitch, std::ceil(line.height()));
        line.setPosition(QPointF(0, y + (pitch - line.height()) / 2));
        y += pitch;
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (paragraph.marker) {
        QTextLayout &marker = *paragraph.marker;
        marker.beginLayout();
        QTextLine line = marker.createLine();
        if (line.isValid()) {
            line.setLineWidth(kNoWrapWidth);
            // On the first line's baseline.
            const QTextLine first = layout.lineAt(0);
            // The first text line can have a greater ascent than the marker, so equal tops would
            // not give equal baselines. With no text line the marker stands at 0.
            const qreal baseline = first.isValid() ? first.y() + first.ascent() : line.ascent();
            line.setPosition(QPointF(0, baseline - line.ascent()));
        }
        marker.endLayout();
    }
    paragraph.top = m_height + paragraph.gapAbove + margin;
    paragraph.textOrigin = QPointF(left, paragraph.top + padY);
    const qreal inner = y + 2 * padY;
    if (paragraph.frame == Frame::Code) {
        // Unlike the lines, the box counts from the corner of the whole text and not from
        // textOrigin, so paint adds only the origin to it.
        paragraph.box = QRectF(0, paragraph.top, width, inner);
    } else if (paragraph.frame == Frame::Quote) {
        paragraph.box = QRectF(0, paragraph.top, quoteBar * scale, inner);
    }
    paragraph.height = paragraph.gapAbove + 2 * margin + inner;
    paragraph.textWidth = widest;
    // A scroll position from an earlier width may now be too far: text 500 wide, scrolled by 200,
    // goes back to 100 when the line width is 400.
    paragraph.scrolled = std::clamp<qreal>(paragraph.scrolled, 0, std::max<qreal>(0, widest - lineWidth));
    // A code box claims the full width however short its lines are; other paragraphs count only
    // their widest line and the space to its left.
    m_naturalWidth = std::max(m_naturalWidth,
                              paragraph.frame == Frame::Code ? width : left + widest + right);
    return paragraph.height;
}

// A repeated call with the same width returns the stored height without work, which is right only
// because the texts do not change after construction.
qreal MarkdownLayout::layOut(qreal width)
{
    if (width == m_width)
        return m_height;
    m_width = width;
    m_height = 0;
    m_naturalWidth = 0;
    // m_height is the running position that layOutParagraph reads, so it is rounded up only after
    // the last paragraph.
    for (const std::unique_ptr<Paragraph> &paragraph : m_paragraphs)
        m_height += layOutParagraph(*paragraph, width);
    m_height = std::ceil(m_height);
    return m_height;
}

namespace {

// The font in force at `position` of a paragraph's text.
QFont fontAt(const SpanText &spans, qsizetype position, const QFont &fallback)
{
    // Searched from the back, so where formats overlap the one added last gives the font.
    for (auto it = spans.formats.crbegin(); it != spans.formats.crend(); ++it) {
        if (it->start <= position && position < it->start + it->length)
            return it->format.font();
    }
    return fallback;
}

}  // namespace

// Draws each paragraph from back to front: box or bar, fills behind the text, the text with its
// selection, the marker, then the pictures on the places kept for them. Positions come from the
// last layOut, and `selected` must have its earlier spot first.
void MarkdownLayout::paint(QPainter *painter, QPointF origin, PictureCache *pictures,
                           std::optional<TextRange> selected) const
{
    const TarvolinPalette &palette = m_inputs.palette;
    const qreal scale = m_inputs.textScale;
    QTextCharFormat selection;
    selection.setBackground(withAlpha(palette.accent, selectionAlpha));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < int(m_paragraphs.size()); ++index) {
        const std::unique_ptr<Paragraph> &paragraph = m_paragraphs[std::size_t(index)];
        const QPointF at = origin + paragraph->textOrigin;
        // The selected part of this block, drawn by the layout under its own text.
        QList<QTextLayout::FormatRange> marked;
        // From block 1, offset 4 to block 3, offset 2 this marks block 1 from 4 on, all of block 2
        // and the first two characters of block 3. The limit to `selectable` leaves a trailing
        // mark unmarked.
        if (selected && selected->first.block <= index && index <= selected->second.block) {
            const int from = selected->first.block == index ? selected->first.offset : 0;
            const int to = std::min(selected->second.block == index ? selected->second.offset : paragraph->selectable,
                                    paragraph->selectable);
            if (to > from)
                marked.append({from, to - from, selection});
        }
        if (paragraph->frame == Frame::Code) {
            painter->setPen(QPen(palette.border, tokens::thinLine));
            painter->setBrush(palette.surface);
            // A pen is centred on the outline, so the half-pixel inset keeps a line of width 1
            // inside the box.
            painter->drawRoundedRect(paragraph->box.translated(origin).adjusted(0.5, 0.5, -0.5, -0.5),
                                     codeRadius * scale, codeRadius * scale);
        } else if (paragraph->frame == Frame::Quote) {
            painter->fillRect(paragraph->box.translated(origin), palette.borderStrong);
        }
        const QTextLayout &layout = paragraph->layout;
        painter->setPen(Qt::NoPen);
        for (const SpanText::Decoration &decoration : paragraph->spans.decorations) {
            // The fill takes its height from the font at its start, so small inline code in a
            // taller line gets a chip of its own size.
            const QFontMetricsF metrics(fontAt(paragraph->spans, decoration.start, layout.font()));
            painter->setBrush(decoration.fill);
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                // Each line fills only its share: a decoration over 10 to 30 with a line break at
                // 18 becomes two rectangles, 10 to 18 and 18 to 30.
                const qsizetype from = std::max<qsizetype>(decoration.start, line.textStart());
                const qsizetype to = std::min<qsizetype>(decoration.start + decoration.length,
                                                         line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal x1 = line.cursorToX(int(from));
                const qreal x2 = line.cursorToX(int(to));
                const qreal top = line.y() + line.ascent() - metrics.ascent();
                // In right-to-left text the end can lie left of the start, hence the smaller x and
                // the absolute width.
                const QRectF rect(std::min(x1, x2), top, std::abs(x2 - x1), metrics.height());
                painter->drawRoundedRect(rect.translated(at), chipRadius * scale, chipRadius * scale);
            }
        }
        if (paragraph->frame == Frame::Code) {
            painter->save();
            const qreal pad = codePaddingX * scale;
            // Code lines may be wider than the box, so the text is clipped to the padded inside.
            // The inner save and restore end the clip before anything else is drawn.
            painter->setClipRect(paragraph->box.translated(origin).adjusted(pad, 1, -pad, -1));
            layout.draw(painter, at - QPointF(paragraph->scrolled, 0), marked);
            painter->restore();
        } else {
            layout.draw(painter, at, marked);
        }
        if (paragraph->marker)
            paragraph->marker->draw(painter, origin + QPointF(paragraph->indent, paragraph->textOrigin.y()));
        for (const SpanText::Picture &picture : paragraph->spans.pictures) {
            const QTextLine line = layout.lineForTextPosition(int(picture.at));
            if (!line.isValid())
                continue;
            const qreal x = line.cursorToX(int(picture.at));
            const qreal size = picture.size;
            const QRectF rect(x, line.y() + (line.height() - size) / 2, size, size);
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            // The picture is asked for in device pixels while the rectangle stays in logical ones:
            // a size of 20 at a ratio of 1.5 asks for 30.
            const int pixels = int(std::ceil(size * ratio));
            const QPixmap image = pictures ? pictures->picture(picture.address, QSize(pixels, pixels)) : QPixmap();
            // With no cache, or no picture from it, a rounded patch of the same size is drawn, so
            // a picture that comes later does not move the text.
            if (image.isNull()) {
                painter->setBrush(palette.hover);
                painter->drawRoundedRect(rect.translated(at), chipRadius * scale, chipRadius * scale);
            } else {
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawPixmap(rect.translated(at), image, QRectF(image.rect()));
            }
        }
    }
    painter->restore();
}

// Looks for the line at the point's height, then the character, then a target over that character.
// The first line that matches in height settles the answer, even when it is none.
std::optional<MarkdownTarget> MarkdownLayout::targetAt(QPointF point) const
{
    for (const std::unique_ptr<Paragraph> &paragraph : m_paragraphs) {
        const QPointF local = point - paragraph->textOrigin;
        const QTextLayout &layout = paragraph->layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (local.y() < line.y() || local.y() >= line.y() + line.height())
                continue;
            const QRectF text = line.naturalTextRect();
            // xToCursor would give the nearest character for a point beside the text, and the
            // blank space after a link would then act as the link.
            if (local.x() < text.left() || local.x() > text.right())
                return std::nullopt;
            // Asks for the character under the point, as targets cover characters; spotAt asks for
            // the nearest gap between two, as a selection ends there.
            const int position = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
            for (const SpanText::Target &target : paragraph->spans.targets) {
                if (target.start <= position && position < target.start + target.length)
                    return target.target;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Finds a place for points outside the text too: above a block it is the block's start, and below
// everything it is end(). Lines are tested by their lower edge only, so a point between two lines
// belongs to the lower one.
TextSpot MarkdownLayout::spotAt(QPointF point) const
{
    for (int index = 0; index < int(m_paragraphs.size()); ++index) {
        const Paragraph &paragraph = *m_paragraphs[std::size_t(index)];
        if (paragraph.selectable == 0)
            continue;
        // Scrolled code is painted that far to the left, so the same amount is added to get back
        // to the layout's own x.
        const QPointF local = point - paragraph.textOrigin
                              + QPointF(paragraph.frame == Frame::Code ? paragraph.scrolled : 0, 0);
        const QTextLayout &layout = paragraph.layout;
        if (layout.lineCount() == 0)
            continue;
        // Above this block (or in the gap over it): its start.
        if (local.y() < layout.lineAt(0).y())
            return {index, 0};
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (local.y() >= line.y() + line.height())
                continue;
            const int offset = line.xToCursor(local.x(), QTextLine::CursorBetweenCharacters);
            // A point on the trailing mark is brought back to the end of the selectable text.
            return {index, std::clamp(offset, 0, paragraph.selectable)};
        }
    }
    return end();
}

// The way back from a place to a point, at half the height of its line. An unknown block gives the
// zero point, and an offset without a line gives the paragraph's text origin.
QPointF MarkdownLayout::pointOf(TextSpot spot) const
{
    if (spot.block < 0 || spot.block >= int(m_paragraphs.size()))
        return {};
    const Paragraph &paragraph = *m_paragraphs[std::size_t(spot.block)];
    const QTextLine line = paragraph.layout.lineForTextPosition(spot.offset);
    if (!line.isValid())
        return paragraph.textOrigin;
    // `scrolled` can be subtracted for each kind of paragraph, as it stays 0 outside code.
    return paragraph.textOrigin + QPointF(line.cursorToX(spot.offset) - paragraph.scrolled, line.y() + line.height() / 2);
}

// Searched from the back to pass over the trailing and "show more" lines, which have nothing
// selectable. With no selectable text at all it is the default spot.
TextSpot MarkdownLayout::end() const
{
    for (int index = int(m_paragraphs.size()) - 1; index >= 0; --index) {
        if (m_paragraphs[std::size_t(index)]->selectable > 0)
            return {index, m_paragraphs[std::size_t(index)]->selectable};
    }
    return {};
}

QString MarkdownLayout::plainBetween(TextSpot from, TextSpot to) const
{
    QStringList blocks;
    const int last = std::min(to.block, int(m_paragraphs.size()) - 1);
    for (int index = std::max(0, from.block); index <= last; ++index) {
        const Paragraph &paragraph = *m_paragraphs[std::size_t(index)];
        const qsizetype start = std::clamp(index == from.block ? from.offset : 0, 0, paragraph.selectable);
        const qsizetype stop = std::clamp(index == to.block ? to.offset : paragraph.selectable, 0, paragraph.selectable);
        // The two end blocks stay in even when nothing of them is covered, which keeps the line
        // break between them: from the end of block 0 to offset 3 of block 1 gives an empty first
        // line and then the three characters.
        if (paragraph.selectable == 0 || (stop <= start && index != from.block && index != to.block))
            continue;
        // Spots given in reverse order within one block would put stop before start; the larger of
        // the two makes that an empty range.
        blocks.append(paragraph.spans.plain(start, std::max(start, stop)));
    }
    return blocks.join(u'\n');
}

// Returns true only when a code box has moved and needs painting again; at either end of its
// range, or with the point outside the code boxes, it returns false. The point counts from the
// corner of the whole text.
bool MarkdownLayout::scrollCodeAt(QPointF point, qreal dx)
{
    for (const std::unique_ptr<Paragraph> &paragraph : m_paragraphs) {
        if (paragraph->frame != Frame::Code || !paragraph->box.contains(point))
            continue;
        const qreal inner = paragraph->box.width() - 2 * codePaddingX * m_inputs.textScale;
        // The limit that layOutParagraph applies as well: text 500 wide in an inside width of 400
        // can move by 100, and narrower text not at all.
        const qreal most = std::max<qreal>(0, paragraph->textWidth - inner);
        const qreal next = std::clamp<qreal>(paragraph->scrolled + dx, 0, most);
        if (next == paragraph->scrolled)
            return false;
        paragraph->scrolled = next;
        return true;
    }
    return false;
}

const SpanText &MarkdownLayout::paragraph(int index) const
{
    return m_paragraphs.at(index)->spans;
}

// Takes in the trailing and "show more" lines, which plainBetween leaves out. Item markers are
// missing, as they are kept outside the spans.
QString MarkdownLayout::spoken() const
{
    QStringList lines;
    for (const std::unique_ptr<Paragraph> &paragraph : m_paragraphs)
        lines.append(paragraph->spans.spoken());
    return lines.join(u'\n');
}

// In the order of the text, with repeats: an address used twice is listed twice.
QStringList MarkdownLayout::pictureAddresses() const
{
    QStringList addresses;
    for (const std::unique_ptr<Paragraph> &paragraph : m_paragraphs) {
        for (const SpanText::Picture &picture : paragraph->spans.pictures)
            addresses.append(picture.address);
    }
    return addresses;
}

} // namespace tarvolin
