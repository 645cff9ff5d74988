#include "ui/chat/message_tile.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/expression_text.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/plain_text.h"
#include "ui/chat/time_text.h"
#include "ui/common/avatar.h"
#include "ui/common/formatters.h"
#include "ui/common/picture_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

using namespace chat_metrics;

namespace {

enum PieceKind {
    DayLine, NewLine, Quote, Header, Text, Gif, Sticker, StickerGone, PictureBox, FileCard,
    ForwardHead, ForwardBar, ForwardAuthor, ForwardText, ForwardOrigin,
    EmbedCard, EmbedSite, EmbedAuthor, EmbedTitle, EmbedDescription, EmbedMedia, EmbedPicture,
    ReactionChip, FailedLine, RetryButton, CallLine,
};

QFont fontOf(int size, int weight = 400, bool italic = false)
{
    QFont font = TarvolinTheme::font({size, 1.35, weight});
    font.setItalic(italic);
    return font;
}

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

bool isVideo(const Embed &embed)
{
    return embed.provider.has_value();
}

void drawIcon(QPainter *p, const QString &name, int size, QPoint at, const QColor &colour)
{
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(QRect(at, QSize(size, size)), TarvolinIcon::pixmap(name, size, colour, ratio));
}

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

void drawCover(QPainter *p, const QRect &box, const QString &address, PictureCache &pictures, int radius,
               const QColor &placeholder)
{
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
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
    return colon > 0 ? u':' + emoji.left(colon) + u':' : emoji;
}

}  // namespace

struct MessageTile::Piece {
    int kind = Text;
    QRect rect;
    int index = -1;
    QStringList lines;
};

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
        return l10n.pick(u"Sticker deleted", u"Стикер удалён");
    return l10n.pick(u"Sticker “", u"Стикер «") + sticker.name + l10n.pick(u"”", u"»");
}

QString MessageTile::quotePreview(const std::optional<Message> &replied, const L10n &l10n, const MentionScope *scope)
{
    if (!replied)
        return l10n.pick(u"A reply to an earlier message", u"Ответ на более раннее сообщение");
    if (replied->content.trimmed().isEmpty() && replied->extras().sticker)
        return stickerLine(*replied->extras().sticker, l10n);
    if (isGif(replied->content))
        return QStringLiteral("GIF");
    NameLookup names;
    if (scope && scope->personName)
        names = scope->personName;
    return plainText(replied->content, names, l10n.pick(u"[spoiler]", u"[спойлер]"));
}

QString MessageTile::forwardWhen(const QDateTime &created, const L10n &l10n, const QDateTime &now)
{
    const QString time = skeletonText(l10n, created, "Hm");
    const qint64 days = created.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return l10n.pick(u"today at ", u"сегодня в ") + time;
    if (days == 1)
        return l10n.pick(u"yesterday at ", u"вчера в ") + time;
    return skeletonText(l10n, created, "MMMMd") + QStringLiteral(", ") + time;
}

QString MessageTile::timeText() const
{
    return skeletonText(*m_look.l10n, m_message.createdAt, "Hm");
}

std::optional<QRect> MessageTile::gifRect() const
{
    for (const Piece &piece : m_pieces) {
        if (piece.kind == Gif)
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
        addPiece(CallLine, QRect(x, y, contentWidth, lineHeight));
        y += lineHeight;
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
                                             ? QStringLiteral(" (") + l10n.pick(u"edited", u"изменено") + u')'
                                             : QString();
                m_text = std::make_unique<MarkdownLayout>(MarkdownInputs{content, trailing, m_look.scope,
                                                                         m_look.palette, {}, &l10n,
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
                        origin.content, {}, m_look.scope, m_look.palette, {}, &l10n, m_look.textScale});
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
            const QFontMetrics small(fontOf(13, 600));
            const int notSent = 20 + small.horizontalAdvance(l10n.pick(u"Not sent", u"Не отправлено"));
            const int retryWidth = small.horizontalAdvance(l10n.pick(u"Retry", u"Повторить")) + 20;
            addPiece(RetryButton, QRect(x + notSent + 8, y + pieceGap, retryWidth, failedLine));
            y += pieceGap + failedLine;
        }
    }
    // The avatar needs its 40 pixels even beside a single short line.
    const int leadingTop = tileTop + (m_facts.grouped ? rowTopGrouped : m_look.dense ? rowTopDense : rowTop);
    if (!m_facts.grouped && !m_look.dense) {
        const int avatarTopAt = leadingTop + (m_facts.replied ? avatarTopQuoted : avatarTop);
        y = std::max(y, avatarTopAt + leading);
    }
    y += rowBottom;
    m_tileRect = QRect(0, tileTop, width, y - tileTop);
    m_height = y;
    return m_height;
}

void MessageTile::paintLeading(QPainter *p, bool active, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    const int top = m_tileRect.top() + (m_facts.grouped ? rowTopGrouped : m_look.dense ? rowTopDense : rowTop);
    const QRect column(rowLeft, top, leading, lineHeight);
    if (m_look.dense || m_facts.grouped) {
        if (!m_look.dense && !active)
            return;
        QFont font = fontOf(m_look.dense ? 12 : 10);
        p->setFont(font);
        p->setPen(palette.textMuted);
        p->drawText(column.translated(0, m_look.dense ? (m_facts.grouped ? 3 : 4) : 4),
                    (m_look.dense ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, timeText());
        return;
    }
    const int avatarY = top + (m_facts.replied ? avatarTopQuoted : avatarTop);
    Avatar::paint(p, QPointF(rowLeft, avatarY),
                  AvatarLook{.name = m_message.authorName,
                             .picture = m_message.authorAvatarUrl.value_or(QString()),
                             .size = qreal(leading)},
                  palette, pictures);
}

void MessageTile::paint(QPainter *p, QPoint origin, bool active, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    p->save();
    p->translate(origin);
    p->setRenderHint(QPainter::Antialiasing);
    // The row's background and side bar.
    QColor fill;
    if (m_facts.highlighted) {
        fill = palette.accentSoft;
    } else if (m_facts.mentionsMe) {
        fill = palette.accentSoft;
        fill.setAlphaF(active ? 0.8 : 0.5);
    } else if (active) {
        fill = palette.hover;
        fill.setAlphaF(0.5 * fill.alphaF());
    }
    if (fill.isValid())
        p->fillRect(m_tileRect, fill);
    if (m_facts.mentionsMe)
        p->fillRect(QRect(m_tileRect.left(), m_tileRect.top(), sideBar, m_tileRect.height()), palette.accent);
    if (m_message.pending)
        p->setOpacity(pendingOpacity);
    paintLeading(p, active, pictures);
    for (const Piece &piece : m_pieces)
        paintPiece(p, piece, active, pictures);
    p->restore();
}

void MessageTile::paintEmbed(QPainter *p, const Piece &piece, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    const Embed &embed = m_message.extras().embeds[piece.index];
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

void MessageTile::paintPiece(QPainter *p, const Piece &piece, bool active, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_look.palette;
    const L10n &l10n = *m_look.l10n;
    const QRect &r = piece.rect;
    switch (piece.kind) {
    case DayLine:
    case NewLine: {
        const bool isNew = piece.kind == NewLine;
        const QString label = isNew ? l10n.pick(u"New", u"Новые") : *m_facts.dayLine;
        const QColor line = isNew ? palette.danger : palette.border;
        p->setFont(fontOf(12, 600));
        p->setPen(isNew ? palette.danger : palette.textMuted);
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
        if (m_facts.replied) {
            p->setFont(fontOf(13, 600));
            p->setPen(palette.text);
            const QString name = m_facts.replied->authorName;
            p->drawText(QRect(x, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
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
        const QString name = p->fontMetrics().elidedText(m_message.authorName, Qt::ElideRight, r.width() * 2 / 3);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
        int x = r.left() + p->fontMetrics().horizontalAdvance(name) + headerGap;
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
        m_text->paint(p, m_textAt, &pictures);
        return;
    case Gif: {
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
        drawCover(p, r, m_message.extras().sticker->url, pictures, 0, Qt::transparent);
        return;
    case StickerGone:
        p->setFont(fontOf(13));
        p->setPen(palette.textMuted);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, l10n.pick(u"Sticker deleted", u"Стикер удалён"));
        return;
    case PictureBox:
        drawCover(p, r, m_message.extras().attachments[piece.index].url, pictures, pictureRadius, palette.surface);
        return;
    case FileCard: {
        const Attachment &file = m_message.extras().attachments[piece.index];
        QPainterPath card;
        card.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), pictureRadius, pictureRadius);
        p->fillPath(card, palette.surface);
        p->strokePath(card, QPen(palette.border, 1));
        drawIcon(p, QStringLiteral("attach"), fileIcon, QPoint(r.left() + 12, r.center().y() - fileIcon / 2),
                 palette.textMuted);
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
        p->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n.pick(u"Forwarded", u"Переслано"));
        return;
    case ForwardBar:
        p->fillRect(r, palette.borderStrong);
        return;
    case ForwardAuthor: {
        const Forwarded &origin = *m_message.extras().forward;
        Avatar::paint(p, QPointF(r.left(), r.top() + 1),
                      AvatarLook{.name = origin.authorName, .picture = origin.authorAvatarUrl.value_or(QString()),
                                 .size = 18},
                      palette, pictures);
        p->setFont(fontOf(13, 600));
        p->setPen(palette.text);
        p->drawText(r.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(origin.authorName, Qt::ElideRight, r.width() - 24));
        return;
    }
    case ForwardText:
        m_forwardText->paint(p, m_forwardTextAt, &pictures);
        return;
    case ForwardOrigin: {
        const Forwarded &origin = *m_message.extras().forward;
        const QString when = forwardWhen(origin.createdAt, l10n);
        QString line = when;
        const std::optional<QString> channel = origin.channelId && m_look.channelNamed
                                                   ? m_look.channelNamed(*origin.channelId)
                                                   : std::nullopt;
        int x = r.left();
        if (origin.channelId && !channel) {
            line = l10n.pick(u"from a channel you can't see", u"из канала, недоступного вам") + QStringLiteral(" · ") + when;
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
        chip.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2.0, r.height() / 2.0);
        p->fillPath(chip, reaction.me ? palette.accentSoft : palette.surface);
        p->strokePath(chip, QPen(reaction.me ? palette.accent : palette.border, 1));
        const QRect face(r.left() + chipPadding, r.center().y() - chipFace / 2, chipFace, chipFace);
        const qsizetype colon = reaction.emoji.indexOf(u':');
        const std::optional<QString> picture = colon > 0 && m_look.scope && m_look.scope->emojiUrl
                                                   ? m_look.scope->emojiUrl(reaction.emoji.mid(colon + 1))
                                                   : std::nullopt;
        if (picture) {
            drawCover(p, face, *picture, pictures, 0, Qt::transparent);
        } else {
            p->setFont(fontOf(14));
            p->setPen(palette.text);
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
        p->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n.pick(u"Not sent", u"Не отправлено"));
        return;
    case RetryButton: {
        if (active) {
            QPainterPath button;
            button.addRoundedRect(QRectF(r), 5, 5);
            p->fillPath(button, palette.hover);
        }
        p->setFont(fontOf(13, 600));
        p->setPen(palette.accentText);
        p->drawText(r, Qt::AlignCenter, l10n.pick(u"Retry", u"Повторить"));
        return;
    }
    case CallLine: {
        drawIcon(p, QStringLiteral("phone"), 16, QPoint(r.left(), r.top() + 2), palette.successText);
        p->setFont(fontOf(13));
        p->setPen(palette.textSecondary);
        const QString what = m_message.extras().callEndedAt ? l10n.pick(u" started a call that has ended", u" начал(а) звонок, он завершён")
                                                   : l10n.pick(u" started a call", u" начал(а) звонок");
        p->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    m_message.authorName + what + QStringLiteral(" · ") + timeText());
        return;
    }
    default:
        paintEmbed(p, piece, pictures);
        return;
    }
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
                return TileTarget{Kind::Text, -1, {}, target};
            break;
        case ForwardText:
            if (const std::optional<MarkdownTarget> target = m_forwardText->targetAt(point - m_forwardTextAt))
                return TileTarget{Kind::Text, -1, {}, target};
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
        default:
            break;
        }
    }
    return std::nullopt;
}
