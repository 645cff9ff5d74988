// Painting a laid-out message tile, piece by piece.
#include "ui/chat/message_tile.h"

#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "ui/chat/call_line.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/game_card_view.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/message_tile_parts.h"
#include "ui/common/avatar.h"
#include "ui/common/formatters.h"
#include "ui/common/picture_cache.h"

#include <QPainter>
#include <QPainterPath>

using namespace chat_metrics;
using namespace tile_parts;

namespace {

// An empty optional equals none of these literals, so a missing provider falls through to the
// accent colour, just as an unlisted one does.
QColor providerColour(const std::optional<QString> &provider, const TarvolinPalette &palette)
{
    if (provider == u"youtube")
        return QColor(0xFF, 0x00, 0x33);
    if (provider == u"twitch")
        return QColor(0x91, 0x46, 0xFF);
    if (provider == u"vk")
        return QColor(0x00, 0x77, 0xFF);
    return palette.accent;
}


// Takes a top-left corner and one side length, so callers can place a square icon without building
// its rectangle.
void drawIcon(QPainter *p, const QString &name, int size, QPoint at, const QColor &colour)
{
    chat_paint::drawIcon(p, name, QRect(at, QSize(size, size)), colour);
}

// Both axes are scaled by the width alone, so the box has to be square. A 40 by 40 box at the
// origin gives the corners (16, 12), (28.8, 20) and (16, 28). Their mean x is about 20.3, so the
// triangle's weight sits close to the middle of the box.
void drawTriangle(QPainter *p, QRectF box, const QColor &colour)
{
    const qreal w = box.width();
    QPainterPath path;
    path.moveTo(box.left() + 0.40 * w, box.top() + 0.30 * w);
    path.lineTo(box.left() + 0.72 * w, box.top() + 0.50 * w);
    path.lineTo(box.left() + 0.40 * w, box.top() + 0.70 * w);
    path.closeSubpath();
    p->fillPath(path, colour);
}

// Fills the box with the picture cut to rounded corners, or with the placeholder colour while the
// cache returns a null pixmap. A radius of 0 gives square corners.
void drawCover(QPainter *p, const QRect &box, const QString &address, PictureCache &pictures, int radius,
               const QColor &placeholder)
{
    // The picture is asked for in device pixels so that it stays sharp on dense screens: a 100 by
    // 50 box at ratio 2 asks for 200 by 100. Without a device the ratio is taken as 1.
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
    // setClipPath replaces the painter's current clip, so the save and restore pair is what gives
    // the caller its own clip back.
    p->save();
    p->setClipPath(clip);
    const QPixmap picture = pictures.picture(address, (QSizeF(box.size()) * ratio).toSize());
    if (picture.isNull())
        p->fillRect(box, placeholder);
    else
        p->drawPixmap(box, picture);
    p->restore();
}

QString reactionLabel(const QString &emoji)
{
    // A server emoji's key is "name:id"; its picture stands in once loaded.
    const qsizetype colon = emoji.indexOf(u':');
    // "party:123" becomes ":party:". An ordinary emoji has no colon, so indexOf gives -1 and the
    // text is returned as it came; a colon in first place, with no name before it, is left alone
    // too.
    return colon > 0 ? u':' + emoji.left(colon) + u':' : emoji;
}

}  // namespace

// Paints the column left of the content: the time in dense rows and in grouped ones, the author's
// avatar in the rest.
void MessageTile::paintLeading(QPainter *p, bool active, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    // Grouping is tested before density, so a grouped row in the dense look takes the grouped
    // padding.
    const int top = m_tileRect.top() + (m_facts.grouped ? rowTopGrouped : m_look.dense ? rowTopDense : rowTop);
    const QRect column(rowLeft, top, leading, lineHeight);
    if (m_look.dense || m_facts.grouped) {
        // A grouped row outside the dense look shows its time only while active; otherwise the
        // column stays blank.
        if (!m_look.dense && !active)
            return;
        QFont font = fontOf(m_look.dense ? 12 : 10);
        p->setFont(font);
        p->setPen(palette.textMuted);
        p->drawText(column.translated(0, m_look.dense ? (m_facts.grouped ? 3 : 4) : 4),
                    (m_look.dense ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, timeText());
        return;
    }
    // A reply has its quote line above the header, so the avatar takes a different offset there.
    const int avatarY = top + (m_facts.replied ? avatarTopQuoted : avatarTop);
    Avatar::paint(p, QPointF(rowLeft, avatarY),
                  AvatarLook{.name = m_message.authorName,
                             .picture = m_message.authorAvatarUrl.value_or(QString()),
                             .size = qreal(leading)},
                  palette, pictures);
}

// Paints in layers: background, side bar, leading column, then the pieces. The translation lets
// everything below work in the tile's own coordinates, and the outer save and restore keep the
// offset, opacity, pens and fonts from leaking into the next tile.
void MessageTile::paint(QPainter *p, QPoint origin, bool active, bool focused, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    p->save();
    p->translate(origin);
    p->setRenderHint(QPainter::Antialiasing);
    // The row's background and side bar.
    QColor fill;
    // The first match wins: a highlighted tile that also mentions the user gets the full
    // accentSoft, without the weaker alpha of a mention.
    if (m_facts.highlighted) {
        fill = palette.accentSoft;
    } else if (m_facts.mentionsMe) {
        fill = palette.accentSoft;
        // This sets the alpha outright, whatever the palette colour had. The hover branch below
        // scales the existing alpha instead: a hover colour at 0.2 is painted at 0.1.
        fill.setAlphaF(active ? 0.8 : 0.5);
    } else if (active) {
        fill = palette.hover;
        fill.setAlphaF(0.5 * fill.alphaF());
    }
    // A default QColor is invalid, so a plain idle row gets no fill at all.
    if (fill.isValid())
        p->fillRect(m_tileRect, fill);
    // Focus and mention share one bar, and the focus colour wins when both hold.
    if (focused || m_facts.mentionsMe)
        p->fillRect(QRect(m_tileRect.left(), m_tileRect.top(), sideBar, m_tileRect.height()),
                    focused ? palette.focus : palette.accent);
    // Set only after the background and bar are drawn, so a pending message fades its avatar and
    // pieces but not its row. The nested save and restore pairs in the pieces come back to this
    // opacity.
    if (m_message.pending)
        p->setOpacity(pendingOpacity);
    // A call message has no avatar or time column.
    if (!m_message.extras().call)
        paintLeading(p, active, pictures);
    // Pieces are painted in list order, later ones on top. An embed's card fills its whole
    // rectangle, so it must come before the texts and pictures that lie on it.
    for (const Piece &piece : m_pieces)
        paintPiece(p, piece, active, pictures);
    p->restore();
}

// Handles the embed kinds that paintPiece passes on through its default branch. The embed is
// looked up before the switch, so piece.index must be a valid position in the message's embeds for
// whatever kind arrives here.
void MessageTile::paintEmbed(QPainter *p, const Piece &piece, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    const Embed &embed = m_message.extras().embeds[piece.index];
    // Draws lines that are already broken, one per row, without wrapping again. With a line
    // spacing of 18, the third line starts 36 below the top of the piece. The layout has to break
    // lines for the same font, or they will not fit the width.
    auto lines = [&](const QFont &font, const QColor &colour) {
        p->setFont(font);
        p->setPen(colour);
        const int step = QFontMetrics(font).lineSpacing();
        for (int i = 0; i < piece.lines.size(); ++i)
            p->drawText(QRect(piece.rect.left(), piece.rect.top() + i * step, piece.rect.width(), step),
                        Qt::AlignLeft | Qt::AlignVCenter, piece.lines[i]);
    };
    switch (piece.kind) {
    case EmbedCard: {
        QPainterPath card;
        card.addRoundedRect(QRectF(piece.rect), embedRadius, embedRadius);
        p->fillPath(card, palette.surfaceRaised);
        p->save();
        // The provider bar is a plain rectangle; clipping it to the card makes its left corners
        // follow the card's rounding.
        p->setClipPath(card);
        p->fillRect(QRect(piece.rect.left(), piece.rect.top(), embedBar, piece.rect.height()),
                    providerColour(embed.provider, palette));
        p->restore();
        return;
    }
    case EmbedSite:
        return lines(fontOf(12), palette.textMuted);
    case EmbedAuthor:
        return lines(fontOf(13, 600), palette.text);
    case EmbedTitle:
        return lines(fontOf(14, 600), palette.accentText);
    case EmbedDescription:
        return lines(fontOf(13), palette.textSecondary);
    case EmbedMedia: {
        // A picture that is still loading goes through drawCover and shows its placeholder. Only a
        // missing or failed one gets the labelled box, which names the site or, without a site
        // name, the provider.
        if (embed.imageUrl && !pictures.hasFailed(*embed.imageUrl)) {
            drawCover(p, piece.rect, *embed.imageUrl, pictures, mediaRadius, palette.background);
        } else {
            QPainterPath box;
            box.addRoundedRect(QRectF(piece.rect), mediaRadius, mediaRadius);
            p->fillPath(box, palette.background);
            p->setFont(fontOf(12));
            p->setPen(palette.textMuted);
            p->drawText(piece.rect.adjusted(8, 0, -8, -6), Qt::AlignLeft | Qt::AlignBottom,
                        embed.siteName.isEmpty() ? embed.provider.value_or(QString()) : embed.siteName);
        }
        // The play button is painted over both forms of the box, so a media embed still reads as
        // playable without its picture.
        const QRectF button(piece.rect.center().x() - playButton / 2.0, piece.rect.center().y() - playButton / 2.0,
                            playButton, playButton);
        QColor backing = palette.background;
        backing.setAlphaF(0.72);
        p->setPen(Qt::NoPen);
        p->setBrush(backing);
        p->drawEllipse(button);
        drawTriangle(p, button, palette.text);
        return;
    }
    case EmbedPicture:
        drawCover(p, piece.rect, embed.imageUrl.value_or(QString()), pictures, mediaRadius, palette.background);
        return;
    }
}

// Draws one piece according to its kind. Several cases dereference optional parts of the message
// without a check, so the layout may add such a piece only when its data is present. The painter's
// font, pen and brush carry over from piece to piece, so each case sets what it needs.
void MessageTile::paintPiece(QPainter *p, const Piece &piece, bool active, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    const L10n &l10n = *m_look.l10n;
    const QRect &r = piece.rect;
    switch (piece.kind) {
    case DayLine:
    case NewLine: {
        const bool isNew = piece.kind == NewLine;
        // A DayLine piece requires m_facts.dayLine to be set; a NewLine piece does not use it.
        const QString label = isNew ? l10n.newMessages() : *m_facts.dayLine;
        const QColor line = isNew ? palette.danger : palette.border;
        p->setFont(fontOf(12, 600));
        p->setPen(isNew ? palette.danger : palette.textMuted);
        // The extra 16 leaves 8 pixels between the label and the rule on each side. In a piece 400
        // wide starting at 0 with a label 64 wide, textWidth is 80 and textLeft is 159, so the
        // left rule ends at 158 and the right one starts at 239.
        const int textWidth = p->fontMetrics().horizontalAdvance(label) + 16;
        const int mid = r.center().y();
        const int textLeft = r.center().x() - textWidth / 2;
        p->fillRect(QRect(r.left(), mid, textLeft - r.left(), 1), line);
        p->fillRect(QRect(textLeft + textWidth, mid, r.right() - textLeft - textWidth, 1), line);
        p->drawText(QRect(textLeft, r.top(), textWidth, r.height()), Qt::AlignCenter, label);
        return;
    }
    case Quote: {
        drawIcon(p, QStringLiteral("reply"), 14, QPoint(r.left(), r.top() + 3), palette.textMuted);
        int x = r.left() + 20;
        // Without the replied message there is no name to show, and the preview starts directly
        // after the icon.
        if (m_facts.replied) {
            p->setFont(fontOf(13, 600));
            p->setPen(palette.text);
            const QString name = m_facts.replied->authorName;
            p->drawText(QRect(x, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
            // The name has to be measured while its bold font is still set; after the next setFont
            // the width would be that of the lighter font.
            x += p->fontMetrics().horizontalAdvance(name) + 6;
        }
        p->setFont(fontOf(13));
        p->setPen(palette.textMuted);
        const QString preview = quotePreview(m_facts.replied, l10n, m_look.scope);
        p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(preview, Qt::ElideRight, r.right() - x));
        return;
    }
    case Header: {
        p->setFont(fontOf(14, 600));
        p->setPen(m_facts.authorColor.isValid() ? m_facts.authorColor : palette.text);
        // The name may take at most two thirds of the row, 200 of 300 pixels, which leaves room
        // for the time and the pin.
        const QString name = p->fontMetrics().elidedText(m_message.authorName, Qt::ElideRight, r.width() * 2 / 3);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
        int x = r.left() + p->fontMetrics().horizontalAdvance(name) + headerGap;
        // In the dense look paintLeading has already put the time in the left column, so the pin
        // follows the name directly.
        if (!m_look.dense) {
            p->setFont(fontOf(12));
            p->setPen(palette.textMuted);
            const QString time = timeText();
            p->drawText(QRect(x, r.top() + 1, r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, time);
            x += p->fontMetrics().horizontalAdvance(time) + headerGap;
        }
        if (m_message.pinned)
            drawIcon(p, QStringLiteral("pin"), pinIcon, QPoint(x, r.top() + 3), palette.textMuted);
        return;
    }
    case Text:
        // The text is placed by m_textAt, not by the piece's rectangle. Part 0 is the message's
        // own text and part 1, used below, the forwarded one, so each shows only its own share of
        // the selection.
        m_text->paint(p, m_textAt, &pictures, selectedIn(0, *m_text));
        return;
    case Gif: {
        // The whole message content, trimmed, serves as the address of the GIF. Only its first
        // frame is painted here.
        const QString address = m_message.content.trimmed();
        const QImage frame = GifStore::of().firstFrame(address);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(r), pictureRadius, pictureRadius);
        p->save();
        p->setClipPath(clip);
        if (!frame.isNull())
            p->drawImage(QRectF(r), frame, QRectF(frame.rect()));
        else
            p->fillRect(r, GifStore::of().hasFailed(address) ? palette.surfaceRaised : palette.border);
        p->setFont(fontOf(10, 700));
        const QRect badge(r.right() - 8 - 30, r.top() + 8, 30, 16);
        QColor shade(Qt::black);
        shade.setAlphaF(0.55);
        // The badge sits on the picture once there is one. After a failure the word stands in the
        // middle of the empty box instead, and while loading neither is drawn.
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
        return;
    }
    case Sticker:
        // The transparent placeholder lets the row's background show through until the sticker is
        // there.
        drawCover(p, r, m_message.extras().sticker->url, pictures, 0, Qt::transparent);
        return;
    case StickerGone:
        p->setFont(fontOf(13));
        p->setPen(palette.textMuted);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, l10n.stickerDeleted());
        return;
    case PictureBox:
        drawCover(p, r, m_message.extras().attachments[piece.index].url, pictures, pictureRadius, palette.surface);
        return;
    case FileCard: {
        const Attachment &file = m_message.extras().attachments[piece.index];
        QPainterPath card;
        // A stroke one pixel wide is centred on its path, so the half pixel inset keeps the border
        // within the piece and on whole pixels.
        card.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), pictureRadius, pictureRadius);
        p->fillPath(card, palette.surface);
        p->strokePath(card, QPen(palette.border, 1));
        drawIcon(p, QStringLiteral("attach"), fileIcon, QPoint(r.left() + 12, r.center().y() - fileIcon / 2),
                 palette.textMuted);
        // The text starts 22 pixels plus the icon's width from the left edge, and its width leaves
        // 12 free at the right, matching the margin before the icon. The name takes the upper
        // half, the size the lower.
        const QRect text(r.left() + 12 + fileIcon + 10, r.top() + 8, r.width() - fileIcon - 34, r.height() - 16);
        p->setFont(fontOf(14, 500));
        p->setPen(palette.accentText);
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(file.filename, Qt::ElideRight, text.width()));
        p->setFont(fontOf(13));
        p->setPen(palette.textMuted);
        p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, fileSize(file.size));
        return;
    }
    case ForwardHead:
        drawIcon(p, QStringLiteral("forward"), 16, QPoint(r.left(), r.top() + 2), palette.textMuted);
        p->setFont(fontOf(13, 400, true));
        p->setPen(palette.textMuted);
        p->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n.forwarded());
        return;
    case ForwardBar:
        p->fillRect(r, palette.borderStrong);
        return;
    case ForwardAuthor: {
        // The forward pieces read the forwarded data unchecked, so they may exist only on a
        // message that has it.
        const Forwarded &origin = *m_message.extras().forward;
        Avatar::paint(p, QPointF(r.left(), r.top() + 1),
                      AvatarLook{.name = origin.authorName, .picture = origin.authorAvatarUrl.value_or(QString()),
                                 .size = 18},
                      palette, pictures);
        p->setFont(fontOf(13, 600));
        p->setPen(palette.text);
        // The name starts at 24: the avatar's 18 and a gap of 6. The same 24 is taken off the
        // width it is elided to.
        p->drawText(r.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(origin.authorName, Qt::ElideRight, r.width() - 24));
        return;
    }
    case ForwardText:
        m_forwardText->paint(p, m_forwardTextAt, &pictures, selectedIn(1, *m_forwardText));
        return;
    case ForwardOrigin: {
        const Forwarded &origin = *m_message.extras().forward;
        const QString when = forwardWhen(origin.createdAt, l10n);
        QString line = when;
        // There are three outcomes. Without a channel id the line is the time alone. With an id
        // that has no name, or with no channelNamed function to ask, it says the channel is out of
        // reach. With a name it shows the hash icon, the name and the time.
        const std::optional<QString> channel = origin.channelId && m_look.channelNamed
                                                   ? m_look.channelNamed(*origin.channelId)
                                                   : std::nullopt;
        int x = r.left();
        if (origin.channelId && !channel) {
            line = l10n.fromAChannelYouCant() + QStringLiteral(" · ") + when;
        } else if (channel) {
            drawIcon(p, QStringLiteral("hash"), 14, QPoint(x, r.top() + 2), palette.textMuted);
            x += 18;
            line = *channel + QStringLiteral(" · ") + when;
        }
        p->setFont(fontOf(12));
        p->setPen(palette.textMuted);
        p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(line, Qt::ElideRight, r.right() - x));
        return;
    }
    case ReactionChip: {
        const Reaction &reaction = m_message.extras().reactions[piece.index];
        QPainterPath chip;
        // A radius of half the height turns the chip into a pill.
        chip.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2.0, r.height() / 2.0);
        p->fillPath(chip, reaction.me ? palette.accentSoft : palette.surface);
        p->strokePath(chip, QPen(reaction.me ? palette.accent : palette.border, 1));
        const QRect face(r.left() + chipPadding, r.center().y() - chipFace / 2, chipFace, chipFace);
        // Uses the same test as reactionLabel: for "party:123" the part after the colon, "123", is
        // used to look up the picture's address. With no colon, no scope or no address, the label
        // is drawn as text.
        const qsizetype colon = reaction.emoji.indexOf(u':');
        const std::optional<QString> picture = colon > 0 && m_look.scope && m_look.scope->emojiUrl
                                                   ? m_look.scope->emojiUrl(reaction.emoji.mid(colon + 1))
                                                   : std::nullopt;
        if (picture) {
            drawCover(p, face, *picture, pictures, 0, Qt::transparent);
        } else {
            p->setFont(fontOf(14));
            p->setPen(palette.text);
            // The box is widened by 4 on each side so that the glyph has more room than the
            // picture's square.
            p->drawText(face.adjusted(-4, -4, 4, 4), Qt::AlignCenter, reactionLabel(reaction.emoji));
        }
        QFont count = fontOf(13, 600);
        p->setFont(count);
        p->setPen(reaction.me ? palette.accentText : palette.text);
        p->drawText(QRect(face.right() + chipGap, r.top(), r.right() - face.right() - chipGap, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, QString::number(reaction.count));
        return;
    }
    case FailedLine:
        drawIcon(p, QStringLiteral("error"), 14, QPoint(r.left(), r.center().y() - 7), palette.danger);
        p->setFont(fontOf(13));
        p->setPen(palette.danger);
        p->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n.notSent());
        return;
    case RetryButton: {
        // Only the button's background depends on the tile being active; its label is always
        // drawn.
        if (active) {
            QPainterPath button;
            button.addRoundedRect(QRectF(r), 5, 5);
            p->fillPath(button, palette.hover);
        }
        p->setFont(fontOf(13, 600));
        p->setPen(palette.accentText);
        p->drawText(r, Qt::AlignCenter, l10n.retry());
        return;
    }
    case CallLine:
        call_line::paint(p, r, m_message, m_facts.mine, m_facts.joinable, active, palette, l10n);
        return;
    // This case must stay although it draws nothing: the default branch would take the piece for
    // an embed and use its index to look one up.
    case CallJoin:
        return;   // painted with its line
    case InviteBox:
        m_invite->paint(p, r.topLeft(), std::nullopt, palette, pictures);
        return;
    case GameCardBox: {
        // A game card is made from an embed, so piece.index counts in the embeds, and that embed
        // must carry a game id.
        const QString &gameId = *m_message.extras().embeds[piece.index].gameId;
        const game_card_view::Form form = game_card_view::formOf(m_look.catalog, gameId);
        // The catalog may be absent; the view then gets a null game and has to work from the form
        // alone.
        game_card_view::paint(p, r, form, m_look.catalog ? m_look.catalog->known(gameId) : nullptr, active, palette,
                              l10n, pictures);
        return;
    }
    // Whatever has no case above is treated as an embed. A new kind that is not one needs its own
    // case here.
    default:
        paintEmbed(p, piece, pictures);
        return;
    }
}
