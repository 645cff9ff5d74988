// The pieces that carry a message's content: its text, GIF, sticker, attachments and a forwarded
// message's block.
#include "ui/chat/tile_parts.h"

#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/gif_image.h"
#include "ui/common/avatar.h"
#include "ui/common/formatters.h"
#include "ui/common/picture_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvolin {

using namespace chat_metrics;
using namespace tile_paint;

namespace {

// Gathers what a text layout needs for either the message's own text or the forwarded one. Each
// has its own revealed state, in.facts.revealed or in.facts.forwardRevealed, so the two can differ
// within one tile. TextPart::Forwarded may only be asked for when extras().forward is set, since
// it is dereferenced unchecked.
MarkdownInputs textOf(const TileInputs &in, TextPart part)
{
    const L10n &l10n = *in.look.l10n;
    if (part == TextPart::Forwarded)
        return MarkdownInputs{in.message.extras().forward->content, {}, in.look.scope, in.look.palette,
                              in.facts.forwardRevealed, &l10n, in.look.textScale};
    // The edited mark travels apart from the content, so the message's own text stays unaltered.
    // If l10n.edited() gives "edited", the trailing text is " (edited)"; an unedited message and a
    // forwarded text get an empty one.
    const QString trailing = in.message.extras().editedAt
                                 ? QStringLiteral(" (") + l10n.edited() + u')'
                                 : QString();
    return MarkdownInputs{in.message.content, trailing, in.look.scope, in.look.palette, in.facts.revealed, &l10n,
                          in.look.textScale};
}

}  // namespace

TextPiece::TextPiece(const TileInputs &in, TextPart part) : TilePart(in), m_part(part), m_text(textOf(in, part))
{
}

int TextPiece::layOut(const TileColumn &column, int y)
{
    // Rounded up so that a fractional height keeps its last row of pixels: 40.2 becomes 41.
    const int height = int(std::ceil(m_text.layOut(column.width)));
    m_rect = QRect(column.x, y, column.width, height);
    return y + height;
}

std::optional<TileTarget> TextPiece::targetAt(QPoint point) const
{
    if (!m_rect.contains(point))
        return std::nullopt;
    // The text layout counts from its own top left corner, so the tile's point is shifted by
    // origin(). A point within the rect that hits nothing in the text still gives no target.
    if (const std::optional<MarkdownTarget> target = m_text.targetAt(point - origin()))
        return TileTarget{TileTarget::Kind::Text, int(m_part), {}, target};
    return std::nullopt;
}

void TextPiece::paint(QPainter *p, const PieceState &state) const
{
    // The selected range within this part of the tile's text.
    std::optional<TextRange> range;
    const int part = int(m_part);
    // Parts compare by their number, and a selection may span several. The part where it begins is
    // selected from first.spot to its end, the part where it ends from its start to second.spot,
    // and a part in between wholly. When both ends lie in this part, both spots apply.
    if (state.selected && part >= state.selected->first.part && part <= state.selected->second.part)
        range = TextRange{part == state.selected->first.part ? state.selected->first.spot : TextSpot{},
                          part == state.selected->second.part ? state.selected->second.spot : m_text.end()};
    m_text.paint(p, origin(), &state.pictures, range);
}

int GifPiece::layOut(const TileColumn &column, int y)
{
    // The whole trimmed content serves as the GIF's address; targetAt and paint trim it the same
    // way, so that they ask the store for the same key.
    const QString &content = m_in.message.content;
    const int gifWidth = std::min(m_in.look.narrowWindow ? gifNarrow : gifWide, column.width);
    const int gifHeight = GifStore::of().heightFor(content.trimmed(), gifWidth, std::nullopt);
    // The 2 pixels above the picture are part of the returned bottom but not of m_rect, so a click
    // there misses the GIF.
    m_rect = QRect(column.x, y + 2, gifWidth, gifHeight);
    return y + 2 + gifHeight;
}

std::optional<TileTarget> GifPiece::targetAt(QPoint point) const
{
    if (m_rect.contains(point))
        return TileTarget{TileTarget::Kind::Gif, -1, m_in.message.content.trimmed()};
    return std::nullopt;
}

void GifPiece::paint(QPainter *p, const PieceState &) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const QRect &r = m_rect;
    const QString address = m_in.message.content.trimmed();
    const QImage frame = GifStore::of().firstFrame(address);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(r), pictureRadius, pictureRadius);
    // The rounded clip holds for the frame, the placeholder and the badge. The restore at the end
    // takes it off again; without it, whatever is painted next with this painter would be cut to
    // this rect.
    p->save();
    p->setClipPath(clip);
    if (!frame.isNull())
        p->drawImage(QRectF(r), frame, QRectF(frame.rect()));
    else
        p->fillRect(r, GifStore::of().hasFailed(address) ? palette.surfaceRaised : palette.border);
    p->setFont(fontOf(10, 700));
    // QRect::right() is left + width - 1, so a 300 wide picture at x 0 has its right at 299 and
    // the badge covers 261 to 290.
    const QRect badge(r.right() - 8 - 30, r.top() + 8, 30, 16);
    QColor shade(Qt::black);
    shade.setAlphaF(0.55);
    // The badge goes over a frame only. A failed GIF has the word in the middle of its box
    // instead, and one that has neither a frame nor a failure shows the plain fill.
    if (!frame.isNull()) {
        p->setPen(Qt::NoPen);
        p->setBrush(shade);
        p->drawRoundedRect(badge, 4, 4);
        p->setPen(QColor(Qt::white));
        p->drawText(badge, Qt::AlignCenter, QStringLiteral("GIF"));
    } else if (GifStore::of().hasFailed(address)) {
        p->setPen(palette.textMuted);
        p->drawText(r, Qt::AlignCenter, QStringLiteral("GIF"));
    }
    p->restore();
}

// An empty name marks a deleted sticker. Both layOut and paint ask here, so that the box fits what
// is drawn in it; extras().sticker must be set.
bool StickerPiece::isGone() const
{
    return m_in.message.extras().sticker->name.isEmpty();
}

int StickerPiece::layOut(const TileColumn &column, int y)
{
    if (isGone()) {
        // The notice is a line of text, so it takes the column's width and one line's height in
        // place of the square.
        m_rect = QRect(column.x, y + pieceGap, column.width, lineHeight);
        return y + pieceGap + lineHeight;
    }
    const int side = m_in.look.narrowWindow ? stickerNarrow : stickerWide;
    m_rect = QRect(column.x, y + pieceGap, side, side);
    return y + pieceGap + side;
}

void StickerPiece::paint(QPainter *p, const PieceState &state) const
{
    const QRect &r = m_rect;
    if (!isGone()) {
        drawCover(p, r, m_in.message.extras().sticker->url, state.pictures, 0, Qt::transparent);
        return;
    }
    const L10n &l10n = *m_in.look.l10n;
    p->setFont(fontOf(13));
    p->setPen(m_in.look.palette.textMuted);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, l10n.stickerDeleted());
}

int AttachmentsPiece::layOut(const TileColumn &column, int y)
{
    const QList<Attachment> &attachments = m_in.message.extras().attachments;
    // Boxes are rebuilt at each layout, one per attachment in the same order. targetAt and paint
    // use a box's index to look up its attachment, so an attachment must never be skipped here.
    // With no attachments y comes back unchanged, without a gap.
    m_boxes.clear();
    for (const Attachment &attachment : attachments) {
        y += pieceGap;
        if (MessageTile::isPicture(attachment)) {
            const QSize box = MessageTile::pictureBox(attachment, column.width);
            m_boxes.append(QRect(QPoint(column.x, y), box));
            y += box.height();
        } else {
            m_boxes.append(QRect(column.x, y, std::min(fileCardWidth, column.width), fileCardHeight));
            y += fileCardHeight;
        }
    }
    return y;
}

std::optional<TileTarget> AttachmentsPiece::targetAt(QPoint point) const
{
    const QList<Attachment> &attachments = m_in.message.extras().attachments;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].contains(point))
            return TileTarget{MessageTile::isPicture(attachments[i]) ? TileTarget::Kind::Picture : TileTarget::Kind::File,
                              i, attachments[i].url};
    }
    return std::nullopt;
}

void AttachmentsPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Attachment &file = m_in.message.extras().attachments[i];
        const QRect &r = m_boxes[i];
        if (MessageTile::isPicture(file)) {
            drawCover(p, r, file.url, state.pictures, pictureRadius, palette.surface);
            continue;
        }
        QPainterPath card;
        // A 1 pixel line is centred on its path, so the path runs half a pixel inside the box. For
        // a box from 0 to 100 it lies at 0.5 and 99.5, and the line fills exactly the outermost
        // pixels.
        card.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), pictureRadius, pictureRadius);
        p->fillPath(card, palette.surface);
        p->strokePath(card, QPen(palette.border, 1));
        drawIcon(p, QStringLiteral("attach"), fileIcon, QPoint(r.left() + 12, r.center().y() - fileIcon / 2),
                 palette.textMuted);
        // The 34 is 12 before the icon, 10 after it and 12 at the right edge. With an icon of 20
        // in a card of 300, the text starts at 42, is 246 wide and ends at 288.
        const QRect text(r.left() + 12 + fileIcon + 10, r.top() + 8, r.width() - fileIcon - 34, r.height() - 16);
        p->setFont(fontOf(14, 500));
        p->setPen(palette.accentText);
        // The name takes the upper half and the size the lower. fontMetrics() measures with the
        // painter's current font, so the font must be set before the name is cut to width.
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(file.filename, Qt::ElideRight, text.width()));
        p->setFont(fontOf(13));
        p->setPen(palette.textMuted);
        p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, fileSize(file.size));
    }
}

// A forward without text gets no text piece, and layOut, targetAt and paint each check for null.
// The attachments piece reads the message's own attachment list, which here holds the forwarded
// files.
ForwardPiece::ForwardPiece(const TileInputs &in) : TilePart(in), m_attachments(in)
{
    if (!in.message.extras().forward->content.isEmpty())
        m_text = std::make_unique<TextPiece>(in, TextPart::Forwarded);
}

int ForwardPiece::layOut(const TileColumn &column, int y)
{
    const int x = column.x;
    m_head = QRect(x, y + pieceGap, column.width, lineHeight);
    y += pieceGap + lineHeight;
    const int barTop = y;
    // The quoted block is indented by the bar and 10 pixels: with a bar of 4, a column of 300
    // leaves 286. The floor of 40 keeps a usable width in a very narrow column, even if the block
    // then runs past it.
    const TileColumn inner{x + embedBar + 10, std::max(40, column.width - embedBar - 10), column.rowWidth};
    m_author = QRect(inner.x, y + 2, inner.width, lineHeight);
    y += 2 + lineHeight;
    if (m_text)
        y = m_text->layOut(inner, y);
    y = m_attachments.layOut(inner, y);
    // The bar can only be placed now that the text and attachments have given their bottom. It
    // starts under the head and ends 2 pixels below the last of the block.
    m_bar = QRect(x, barTop, embedBar, y - barTop + 2);
    m_origin = QRect(x, y + pieceGap, column.width, lineHeight - 2);
    return y + pieceGap + lineHeight;
}

// The origin line is a link only if both ids are known and the look-up gives the channel a name. A
// missing look-up counts as no name.
bool ForwardPiece::leadsToOrigin() const
{
    const Forwarded &origin = *m_in.message.extras().forward;
    return origin.messageId && origin.channelId && m_in.look.channelNamed && m_in.look.channelNamed(*origin.channelId);
}

std::optional<TileTarget> ForwardPiece::targetAt(QPoint point) const
{
    if (m_text) {
        // The text gives a target only where it has one, so other points fall through to the
        // attachments and then to the origin line.
        if (std::optional<TileTarget> target = m_text->targetAt(point))
            return target;
    }
    if (std::optional<TileTarget> target = m_attachments.targetAt(point))
        return target;
    if (m_origin.contains(point) && leadsToOrigin())
        return TileTarget{TileTarget::Kind::ForwardOrigin};
    return std::nullopt;
}

void ForwardPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const L10n &l10n = *m_in.look.l10n;
    const Forwarded &origin = *m_in.message.extras().forward;
    {
        const QRect &r = m_head;
        drawIcon(p, QStringLiteral("forward"), 16, QPoint(r.left(), r.top() + 2), palette.textMuted);
        p->setFont(fontOf(13, 400, true));
        p->setPen(palette.textMuted);
        p->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n.forwarded());
    }
    {
        const QRect &r = m_author;
        Avatar::paint(p, QPointF(r.left(), r.top() + 1),
                      AvatarLook{.name = origin.authorName, .picture = origin.authorAvatarUrl.value_or(QString()),
                                 .size = 18},
                      palette, state.pictures);
        p->setFont(fontOf(13, 600));
        p->setPen(palette.text);
        p->drawText(r.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(origin.authorName, Qt::ElideRight, r.width() - 24));
    }
    if (m_text)
        m_text->paint(p, state);
    m_attachments.paint(p, state);
    p->fillRect(m_bar, palette.borderStrong);

    const QRect &r = m_origin;
    const QString when = MessageTile::forwardWhen(origin.createdAt, l10n);
    QString line = when;
    // Three cases follow. Without a channel id the line is the time alone; with an id but no name
    // it says that the channel is out of reach; with a name it shows the hash icon, the name and
    // the time.
    const std::optional<QString> channel = origin.channelId && m_in.look.channelNamed
                                               ? m_in.look.channelNamed(*origin.channelId)
                                               : std::nullopt;
    int x = r.left();
    if (origin.channelId && !channel) {
        line = l10n.fromAChannelYouCant() + QStringLiteral(" · ") + when;
    } else if (channel) {
        drawIcon(p, QStringLiteral("hash"), 14, QPoint(x, r.top() + 2), palette.textMuted);
        // The 14 pixel icon and a gap of 4. The text's rect and its cut both use the moved x, so a
        // long channel name ends within the line.
        x += 18;
        line = *channel + QStringLiteral(" · ") + when;
    }
    p->setFont(fontOf(12));
    p->setPen(palette.textMuted);
    p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(line, Qt::ElideRight, r.right() - x));
}

} // namespace tarvolin
