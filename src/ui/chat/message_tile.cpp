#include "ui/chat/message_tile.h"

#include "l10n/l10n.h"
#include "ui/chat/call_line.h"
#include "ui/chat/chat_metrics.h"
#include "ui/text/expression_text.h"
#include "ui/chat/game_card_view.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/message_tile_parts.h"
#include "ui/text/plain_text.h"
#include "ui/text/time_text.h"
#include "ui/common/picture_cache.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

using namespace chat_metrics;

namespace {

// Up to `maxLines` lines of `text` wrapped at `width`, the last cut with an ellipsis.
QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

bool isVideo(const Embed &embed)
{
    return embed.provider.has_value();
}

}  // namespace

using namespace tile_parts;




MessageTile::MessageTile(Message message, TileFacts facts, const TileLook &look)
    : m_message(std::move(message)), m_facts(std::move(facts)), m_look(look)
{
}

MessageTile::~MessageTile() = default;
bool MessageTile::isPicture(const Attachment &attachment)
{
    static const QStringList kinds{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                   QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    return kinds.contains(attachment.contentType);
}

QSize MessageTile::pictureBox(const Attachment &attachment, int maxWidth)
{
    // A missing side takes 4 or 3; a side of 0 or less has no aspect at all, and must not
    // divide: the box is 4:3.
    qint64 w = attachment.width.value_or(4);
    qint64 h = attachment.height.value_or(3);
    if (w <= 0 || h <= 0) {
        w = 4;
        h = 3;
    }
    const double aspect = double(w) / double(h);
    double width = std::min<double>(std::min(pictureMaxWidth, std::max(1, maxWidth)), pictureMaxHeight * aspect);
    double height = width / aspect;
    return {std::max(1, int(width)), std::max(1, int(height))};
}

std::pair<QList<Attachment>, int> MessageTile::galleryOf(const Message &message, int clicked)
{
    QList<Attachment> gallery;
    int start = 0;
    for (int i = 0; i < message.extras().attachments.size(); ++i) {
        if (!isPicture(message.extras().attachments[i]))
            continue;
        if (i == clicked)
            start = int(gallery.size());
        gallery.append(message.extras().attachments[i]);
    }
    if (gallery.isEmpty() && clicked >= 0 && clicked < message.extras().attachments.size())
        gallery.append(message.extras().attachments[clicked]);
    return {gallery, start};
}

QString MessageTile::stickerLine(const MessageSticker &sticker, const L10n &l10n)
{
    if (sticker.name.isEmpty())
        return l10n.stickerDeleted();
    return l10n.stickerQuoteOpen() + sticker.name + l10n.closingQuote();
}

QString MessageTile::quotePreview(const std::optional<Message> &replied, const L10n &l10n, const MentionScope *scope)
{
    if (!replied)
        return l10n.aReplyToAnEarlier();
    if (replied->content.trimmed().isEmpty() && replied->extras().sticker)
        return stickerLine(*replied->extras().sticker, l10n);
    if (isGif(replied->content))
        return QStringLiteral("GIF");
    NameLookup names;
    if (scope && scope->personName)
        names = scope->personName;
    return plainText(replied->content, names, l10n.spoiler());
}

QString MessageTile::forwardWhen(const QDateTime &created, const L10n &l10n, const QDateTime &now)
{
    const QString time = timeBySkeleton(l10n, created, "Hm");
    const qint64 days = created.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return l10n.todayAt() + time;
    if (days == 1)
        return l10n.yesterdayAt() + time;
    return timeBySkeleton(l10n, created, "MMMMd") + QStringLiteral(", ") + time;
}

QString MessageTile::timeText() const
{
    return timeBySkeleton(*m_look.l10n, m_message.createdAt, "Hm");
}

std::optional<QRect> MessageTile::gifRect() const
{
    for (const Piece &piece : m_pieces) {
        if (piece.kind == Gif)
            return piece.rect;
    }
    return std::nullopt;
}

std::optional<QRect> MessageTile::reactionRect(int index) const
{
    for (const Piece &piece : m_pieces) {
        if (piece.kind == ReactionChip && piece.index == index)
            return piece.rect;
    }
    return std::nullopt;
}

void MessageTile::addPiece(int kind, QRect rect, int index)
{
    m_pieces.append(Piece{kind, rect, index, {}});
}

int MessageTile::layOutAttachments(const QList<Attachment> &attachments, int x, int y, int width)
{
    for (int i = 0; i < attachments.size(); ++i) {
        y += pieceGap;
        if (isPicture(attachments[i])) {
            const QSize box = pictureBox(attachments[i], width);
            addPiece(PictureBox, QRect(QPoint(x, y), box), i);
            y += box.height();
        } else {
            addPiece(FileCard, QRect(x, y, std::min(fileCardWidth, width), fileCardHeight), i);
            y += fileCardHeight;
        }
    }
    return y;
}

int MessageTile::layOutEmbed(int index, int x, int y, int width)
{
    const Embed &embed = m_message.extras().embeds[index];
    if (embed.gameId)
        return layOutGame(index, x, y, width);
    const bool video = isVideo(embed);
    const bool vertical = video && embed.vertical;
    int cardWidth = embedLinkWidth;
    if (vertical)
        cardWidth = int(std::min(m_look.windowHeight * 0.6 * 9 / 16, double(embedVerticalMax))) + 27;
    else if (video)
        cardWidth = embedVideoWidth;
    cardWidth = std::min(cardWidth, width);
    const int inner = cardWidth - 2 * embedPadding - embedBar;
    const int left = x + embedBar + embedPadding;
    y += pieceGap;
    const int cardIndex = int(m_pieces.size());
    addPiece(EmbedCard, QRect(x, y, cardWidth, 0), index);
    int at = y + embedPadding;
    auto line = [&](int kind, const QString &text, const QFont &font, int maxLines) {
        if (text.isEmpty())
            return;
        Piece piece{kind, {}, index, wrapped(text, font, inner, maxLines)};
        const int height = int(piece.lines.size()) * QFontMetrics(font).lineSpacing();
        piece.rect = QRect(left, at, inner, height);
        m_pieces.append(piece);
        at += height + 2;
    };
    line(EmbedSite, embed.siteName, fontOf(12), 1);
    line(EmbedAuthor, embed.author, fontOf(13, 600), 1);
    line(EmbedTitle, embed.title, fontOf(14, 600), 2);
    if (!vertical)
        line(EmbedDescription, embed.description, fontOf(13), 3);
    if (video) {
        const int height = vertical ? inner * 16 / 9 : inner * 9 / 16;
        addPiece(EmbedMedia, QRect(left, at + 4, inner, height), index);
        at += 4 + height;
    } else if (embed.imageUrl && !PictureCache::of().hasFailed(*embed.imageUrl)) {
        // A picture that fails is left out and the card closes up.
        addPiece(EmbedPicture, QRect(left, at + 8, inner, embedPictureHeight), index);
        at += 8 + embedPictureHeight;
    }
    at += embedPadding;
    m_pieces[cardIndex].rect.setHeight(at - y);
    return at;
}

int MessageTile::layOut(int width)
{
    if (width == m_width)
        return m_height;
    m_width = width;
    m_pieces.clear();
    const L10n &l10n = *m_look.l10n;
    int y = 0;
    if (m_facts.dayLine) {
        addPiece(DayLine, QRect(rowLeft, y, width - rowLeft - rowRight, dayLineHeight));
        y += dayLineHeight;
    }
    if (m_facts.newLine) {
        addPiece(NewLine, QRect(rowLeft, y, width - rowLeft - rowRight, dayLineHeight));
        y += dayLineHeight;
    }
    const int tileTop = y;
    y += m_facts.grouped ? rowTopGrouped : m_look.dense ? rowTopDense : rowTop;
    const int x = rowLeft + leading + leadingGap;
    const int contentWidth = std::max(40, width - x - rowRight);

    if (m_message.extras().call) {
        const QRect line(rowLeft, y, width - rowLeft - rowRight, call_line::height);
        addPiece(CallLine, line);
        if (m_facts.joinable)
            addPiece(CallJoin, call_line::layOut(line, m_message, m_facts.mine, true, l10n).join);
        y += call_line::height;
    } else {
        if (m_message.extras().replyTo) {
            addPiece(Quote, QRect(x, y, contentWidth, lineHeight));
            y += lineHeight;
        }
        if (!m_facts.grouped) {
            addPiece(Header, QRect(x, y, contentWidth, lineHeight));
            y += lineHeight;
        }
        const QString content = m_message.content;
        if (isGif(content)) {
            const int gifWidth = std::min(m_look.narrowWindow ? gifNarrow : gifWide, contentWidth);
            const int gifHeight = GifStore::of().heightFor(content.trimmed(), gifWidth, std::nullopt);
            addPiece(Gif, QRect(x, y + 2, gifWidth, gifHeight));
            y += 2 + gifHeight;
        } else if (!content.isEmpty()) {
            if (!m_text) {
                const QString trailing = m_message.extras().editedAt
                                             ? QStringLiteral(" (") + l10n.edited() + u')'
                                             : QString();
                m_text = std::make_unique<MarkdownLayout>(MarkdownInputs{content, trailing, m_look.scope,
                                                                         m_look.palette, m_facts.revealed, &l10n,
                                                                         m_look.textScale});
            }
            const int height = int(std::ceil(m_text->layOut(contentWidth)));
            m_textAt = QPoint(x, y);
            addPiece(Text, QRect(x, y, contentWidth, height));
            y += height;
        }
        if (m_message.extras().sticker) {
            if (m_message.extras().sticker->name.isEmpty()) {
                addPiece(StickerGone, QRect(x, y + pieceGap, contentWidth, lineHeight));
                y += pieceGap + lineHeight;
            } else {
                const int side = m_look.narrowWindow ? stickerNarrow : stickerWide;
                addPiece(Sticker, QRect(x, y + pieceGap, side, side));
                y += pieceGap + side;
            }
        }
        if (!m_message.extras().forward) {
            y = layOutAttachments(m_message.extras().attachments, x, y, contentWidth);
        } else {
            const Forwarded &origin = *m_message.extras().forward;
            addPiece(ForwardHead, QRect(x, y + pieceGap, contentWidth, lineHeight));
            y += pieceGap + lineHeight;
            const int barTop = y;
            const int inner = x + embedBar + 10;
            const int innerWidth = std::max(40, contentWidth - embedBar - 10);
            addPiece(ForwardAuthor, QRect(inner, y + 2, innerWidth, lineHeight));
            y += 2 + lineHeight;
            if (!origin.content.isEmpty()) {
                if (!m_forwardText)
                    m_forwardText = std::make_unique<MarkdownLayout>(MarkdownInputs{
                        origin.content, {}, m_look.scope, m_look.palette, m_facts.forwardRevealed, &l10n,
                        m_look.textScale});
                const int height = int(std::ceil(m_forwardText->layOut(innerWidth)));
                m_forwardTextAt = QPoint(inner, y);
                addPiece(ForwardText, QRect(inner, y, innerWidth, height));
                y += height;
            }
            y = layOutAttachments(m_message.extras().attachments, inner, y, innerWidth);
            addPiece(ForwardBar, QRect(x, barTop, embedBar, y - barTop + 2));
            addPiece(ForwardOrigin, QRect(x, y + pieceGap, contentWidth, lineHeight - 2));
            y += pieceGap + lineHeight;
        }
        for (int i = 0; i < m_message.extras().embeds.size(); ++i)
            y = layOutEmbed(i, x, y, contentWidth);
        if (!m_message.extras().reactions.isEmpty()) {
            const QFontMetrics count(fontOf(13, 600));
            int cx = x;
            int cy = y + chipGap;
            for (int i = 0; i < m_message.extras().reactions.size(); ++i) {
                const Reaction &reaction = m_message.extras().reactions[i];
                const int chipWidth = chipPadding * 2 + chipFace + chipGap
                                      + count.horizontalAdvance(QString::number(reaction.count));
                if (cx > x && cx + chipWidth > x + contentWidth) {
                    cx = x;
                    cy += chipHeight + chipGap;
                }
                addPiece(ReactionChip, QRect(cx, cy, chipWidth, chipHeight), i);
                cx += chipWidth + chipGap;
            }
            y = cy + chipHeight + chipGap;
        }
        if (m_message.failed) {
            addPiece(FailedLine, QRect(x, y + pieceGap, contentWidth, failedLine));
            const QFontMetrics failedMetrics(fontOf(13, 600));
            const int notSent = 20 + failedMetrics.horizontalAdvance(l10n.notSent());
            const int retryWidth = failedMetrics.horizontalAdvance(l10n.retry()) + 20;
            addPiece(RetryButton, QRect(x + notSent + 8, y + pieceGap, retryWidth, failedLine));
            y += pieceGap + failedLine;
        }
    }
    // The avatar needs its 40 pixels even beside a single short line.
    const int leadingTop = tileTop + (m_facts.grouped ? rowTopGrouped : m_look.dense ? rowTopDense : rowTop);
    if (!m_facts.grouped && !m_look.dense && !m_message.extras().call) {
        const int avatarTopAt = leadingTop + (m_facts.replied ? avatarTopQuoted : avatarTop);
        y = std::max(y, avatarTopAt + leading);
    }
    y += rowBottom;
    m_tileRect = QRect(0, tileTop, width, y - tileTop);
    y = layOutInvite(y, width);
    m_height = y;
    return m_height;
}

std::optional<TileTarget> MessageTile::targetAt(QPoint point) const
{
    using Kind = TileTarget::Kind;
    // The leading column: the avatar of a header row.
    if (!m_facts.grouped && !m_look.dense && !m_message.extras().call) {
        const int top = m_tileRect.top() + (m_look.dense ? rowTopDense : rowTop)
                        + (m_facts.replied ? avatarTopQuoted : avatarTop);
        if (QRect(rowLeft, top, leading, leading).contains(point))
            return TileTarget{Kind::Author};
    }
    for (const Piece &piece : m_pieces) {
        if (!piece.rect.contains(point))
            continue;
        switch (piece.kind) {
        case Quote:
            return TileTarget{Kind::Quote};
        case Header: {
            const int nameWidth = QFontMetrics(fontOf(14, 600)).horizontalAdvance(m_message.authorName);
            if (point.x() <= piece.rect.left() + std::min(nameWidth, piece.rect.width() * 2 / 3))
                return TileTarget{Kind::Author};
            break;
        }
        case Text:
            if (const std::optional<MarkdownTarget> target = m_text->targetAt(point - m_textAt))
                return TileTarget{Kind::Text, int(TextPart::Own), {}, target};
            break;
        case ForwardText:
            if (const std::optional<MarkdownTarget> target = m_forwardText->targetAt(point - m_forwardTextAt))
                return TileTarget{Kind::Text, int(TextPart::Forwarded), {}, target};
            break;
        case Gif:
            return TileTarget{Kind::Gif, -1, m_message.content.trimmed()};
        case PictureBox:
            return TileTarget{Kind::Picture, piece.index, m_message.extras().attachments[piece.index].url};
        case FileCard:
            return TileTarget{Kind::File, piece.index, m_message.extras().attachments[piece.index].url};
        case ForwardOrigin:
            if (m_message.extras().forward->messageId && m_message.extras().forward->channelId && m_look.channelNamed
                && m_look.channelNamed(*m_message.extras().forward->channelId))
                return TileTarget{Kind::ForwardOrigin};
            break;
        case EmbedTitle:
        case EmbedMedia:
        case EmbedPicture:
            return TileTarget{Kind::EmbedLink, piece.index, m_message.extras().embeds[piece.index].url};
        case ReactionChip:
            return TileTarget{Kind::Reaction, piece.index, m_message.extras().reactions[piece.index].emoji};
        case RetryButton:
            return TileTarget{Kind::Retry};
        case CallJoin:
            return TileTarget{Kind::JoinCall};
        case InviteBox:
            if (const auto action = m_invite->actionAt(point - piece.rect.topLeft()))
                return TileTarget{Kind::Invite, int(*action)};
            break;
        case GameCardBox:
            if (game_card_view::formOf(m_look.catalog, *m_message.extras().embeds[piece.index].gameId)
                == game_card_view::Form::Card)
                return TileTarget{Kind::Game, piece.index, *m_message.extras().embeds[piece.index].gameId};
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}
