// The pieces of a tile that stand as cards and chips: link previews, game cards, the call line,
// the reactions and the play invite.
#include "ui/chat/tile_parts.h"

#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "ui/cards/game_card_view.h"
#include "ui/chat/call_line.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/text_pixmaps.h"
#include "ui/common/picture_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tarvolin {

using namespace chat_metrics;
using namespace tile_paint;
using chat_paint::wrapped;

namespace {

// The provider alone decides: an embed that names one is laid out with a play button, even if it
// has no picture.
bool isVideo(const Embed &embed)
{
    return embed.provider.has_value();
}

// An absent provider compares unequal to each name, so a plain link falls through to the accent
// colour.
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

// Both axes are scaled by the width, so the box has to be square. In a box of 50 the triangle runs
// from 20 to 36 across and from 15 to 35 down; it reaches further right than left so that it looks
// centred in the circle.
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

QString reactionLabel(const QString &emoji)
{
    // A server emoji's key is "name:id"; its picture stands in once loaded.
    const qsizetype colon = emoji.indexOf(u':');
    // "party:42" becomes ":party:". The test is for more than 0, so an emoji text that begins with
    // a colon is shown as it is.
    return colon > 0 ? u':' + emoji.left(colon) + u':' : emoji;
}

// The embed's lines of one kind of text, one under the other.
void drawLines(QPainter *p, const QRect &box, const QStringList &lines, const QFont &font, const QColor &colour)
{
    if (lines.isEmpty())
        return;
    p->setFont(font);
    p->setPen(colour);
    // The same line spacing as EmbedPiece::layOut() multiplies by the number of lines; with
    // another step the text would leave the rectangle kept for it.
    const int step = QFontMetrics(font).lineSpacing();
    for (int i = 0; i < lines.size(); ++i)
        p->drawText(QRect(box.left(), box.top() + i * step, box.width(), step), Qt::AlignLeft | Qt::AlignVCenter,
                    lines[i]);
}

}  // namespace

// Looked up by index at each call instead of being held, so m_index must stay within the message's
// embeds.
const Embed &EmbedPiece::embed() const
{
    return m_in.message.extras().embeds[m_index];
}

// Stacks the card from the top: the texts, then a video box or a picture. `at` is the running
// bottom edge, and the card's own rectangle is known once everything in it has been placed. Each
// rectangle is set anew, as an earlier layout may have had another width or a picture that has
// failed since.
int EmbedPiece::layOut(const TileColumn &column, int y)
{
    const Embed &embed = this->embed();
    const bool video = isVideo(embed);
    const bool vertical = video && embed.vertical;
    int cardWidth = embedLinkWidth;
    // A vertical video is sized by the window's height so that it does not outgrow the screen: at
    // 900 the formula gives 900 * 0.6 * 9 / 16 = 303.75, before the limit and the 27 that is
    // added. The column's width still limits the result below.
    if (vertical)
        cardWidth = int(std::min(m_in.look.windowHeight * 0.6 * 9 / 16, double(embedVerticalMax))) + 27;
    else if (video)
        cardWidth = embedVideoWidth;
    cardWidth = std::min(cardWidth, column.width);
    const int inner = cardWidth - 2 * embedPadding - embedBar;
    const int left = column.x + embedBar + embedPadding;
    y += pieceGap;
    int at = y + embedPadding;
    // Places one text at `at` and moves `at` below it. An empty text leaves an empty Line and
    // takes no room, not even the gap of 2.
    auto line = [&](Line &piece, const QString &text, const QFont &font, int maxLines) {
        piece = Line{};
        if (text.isEmpty())
            return;
        piece.lines = wrapped(text, font, inner, maxLines);
        const int height = int(piece.lines.size()) * QFontMetrics(font).lineSpacing();
        piece.rect = QRect(left, at, inner, height);
        at += height + 2;
    };
    line(m_site, embed.siteName, fontOf(12), 1);
    line(m_author, embed.author, fontOf(13, 600), 1);
    line(m_title, embed.title, fontOf(14, 600), 2);
    m_description = Line{};
    if (!vertical)
        line(m_description, embed.description, fontOf(13), 3);
    // Null is how paint() and targetAt() know that there is nothing here; a null rectangle
    // contains no point.
    m_media = m_picture = QRect();
    if (video) {
        // An inner width of 320 gives a box 180 high, or for a vertical video 270 gives 480.
        const int height = vertical ? inner * 16 / 9 : inner * 9 / 16;
        m_media = QRect(left, at + 4, inner, height);
        at += 4 + height;
    } else if (embed.imageUrl && !PictureCache::of().hasFailed(*embed.imageUrl)) {
        // A picture that fails is left out and the card closes up.
        m_picture = QRect(left, at + 8, inner, embedPictureHeight);
        at += 8 + embedPictureHeight;
    }
    at += embedPadding;
    m_card = QRect(column.x, y, cardWidth, at - y);
    return at;
}

std::optional<TileTarget> EmbedPiece::targetAt(QPoint point) const
{
    // The title and the picture or video open the link; the site, the author, the description and
    // the card's padding do not.
    for (const QRect &link : {m_title.rect, m_media, m_picture}) {
        if (link.contains(point))
            return TileTarget{TileTarget::Kind::EmbedLink, m_index, embed().url};
    }
    return std::nullopt;
}

void EmbedPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const Embed &embed = this->embed();
    {
        QPainterPath card;
        card.addRoundedRect(QRectF(m_card), embedRadius, embedRadius);
        p->fillPath(card, palette.surfaceRaised);
        // The clip gives the coloured bar the card's round corners on its left side. It is taken
        // off again before the texts are drawn.
        p->save();
        p->setClipPath(card);
        p->fillRect(QRect(m_card.left(), m_card.top(), embedBar, m_card.height()), providerColour(embed.provider, palette));
        p->restore();
    }
    drawLines(p, m_site.rect, m_site.lines, fontOf(12), palette.textMuted);
    drawLines(p, m_author.rect, m_author.lines, fontOf(13, 600), palette.text);
    drawLines(p, m_title.rect, m_title.lines, fontOf(14, 600), palette.accentText);
    drawLines(p, m_description.rect, m_description.lines, fontOf(13), palette.textSecondary);
    PictureCache &pictures = state.pictures;
    if (!m_media.isNull()) {
        const QRect &r = m_media;
        // A video keeps its box when the picture is missing or has failed, unlike a plain link,
        // whose card closes up. The box then shows the site's name, or the provider if that is
        // empty, with the play button still on top.
        if (embed.imageUrl && !pictures.hasFailed(*embed.imageUrl)) {
            drawCover(p, r, *embed.imageUrl, pictures, mediaRadius, palette.background);
        } else {
            QPainterPath box;
            box.addRoundedRect(QRectF(r), mediaRadius, mediaRadius);
            p->fillPath(box, palette.background);
            p->setFont(fontOf(12));
            p->setPen(palette.textMuted);
            p->drawText(r.adjusted(8, 0, -8, -6), Qt::AlignLeft | Qt::AlignBottom,
                        embed.siteName.isEmpty() ? embed.provider.value_or(QString()) : embed.siteName);
        }
        const QRectF button(r.center().x() - playButton / 2.0, r.center().y() - playButton / 2.0, playButton,
                            playButton);
        // The disc is partly transparent, so the picture shows through behind the triangle.
        QColor backing = palette.background;
        backing.setAlphaF(0.72);
        p->setPen(Qt::NoPen);
        p->setBrush(backing);
        p->drawEllipse(button);
        drawTriangle(p, button, palette.text);
    }
    if (!m_picture.isNull())
        drawCover(p, m_picture, embed.imageUrl.value_or(QString()), pictures, mediaRadius, palette.background);
}

// Reads gameId without a check: this piece must stand for an embed that has one.
const QString &GameCardPiece::gameId() const
{
    return *m_in.message.extras().embeds[m_index].gameId;
}

// Gathers what the card view needs from the current state, for layout and painting alike. Without
// gameCards everything stays at its default, and without a card the locale is empty.
game_card_view::Inputs GameCardPiece::inputs() const
{
    game_card_view::Inputs in;
    if (!m_in.look.gameCards)
        return in;
    in.card = m_in.look.gameCards->card(gameId());
    const std::optional<GameTerms> &terms = m_in.look.gameCards->terms();
    in.terms = terms ? &*terms : nullptr;
    in.locale = in.card ? in.card->locale : QString();
    return in;
}

int GameCardPiece::layOut(const TileColumn &column, int y)
{
    const game_card_view::Inputs in = inputs();
    m_form = game_card_view::formOf(in.card, column.width);
    // Cleared first so that a hidden card, which returns early, keeps no rectangle from an earlier
    // layout to be painted or clicked. It also returns y as it came, without the gap of 8.
    m_rect = QRect();
    // A game whose record failed shows nothing at all.
    if (m_form == game_card_view::Form::Hidden)
        return y;
    const int width = std::min(game_card_view::maxWidth, column.width);
    const int height = game_card_view::height(m_form, in, width);
    y += 8;
    m_rect = QRect(column.x, y, width, height);
    return y + height;
}

std::optional<TileTarget> GameCardPiece::targetAt(QPoint point) const
{
    // While the game loads the card does not react.
    if (m_rect.contains(point) && m_form != game_card_view::Form::Bones)
        return TileTarget{TileTarget::Kind::Game, m_index, gameId()};
    return std::nullopt;
}

void GameCardPiece::paint(QPainter *p, const PieceState &state) const
{
    if (m_rect.isNull())
        return;
    // The inputs are fresh but m_form is the one of the last layout, so the card keeps its form
    // and height until it is laid out again.
    game_card_view::Inputs in = inputs();
    // Worked out at every drawing: who plays it now changes without the tile.
    if (in.card && m_in.look.people)
        in.social = game_card_view::socialOf(*m_in.look.people, gameId(), in.card->friends);
    game_card_view::paint(p, m_rect, m_form, in, state.active, m_in.look.palette, *m_in.look.l10n, state.pictures);
}

int CallPiece::layOut(const TileColumn &column, int y)
{
    m_rect = QRect(rowLeft, y, column.rowWidth - rowLeft - rowRight, call_line::height);
    // The join button is taken from the same layout and rectangle as the line. When the call
    // cannot be joined it is null and targetAt() finds nothing.
    m_join = m_in.facts.joinable
                 ? call_line::layOut(m_rect, m_in.message, m_in.facts.mine, true, *m_in.look.l10n).join
                 : QRect();
    return y + call_line::height;
}

std::optional<TileTarget> CallPiece::targetAt(QPoint point) const
{
    if (m_join.contains(point))
        return TileTarget{TileTarget::Kind::JoinCall};
    return std::nullopt;
}

void CallPiece::paint(QPainter *p, const PieceState &state) const
{
    call_line::paint(p, m_rect, m_in.message, m_in.facts.mine, m_in.facts.joinable, state.active, m_in.look.palette,
                     *m_in.look.l10n);
}

// Sets the chips from left to right and starts a new row when the next one would pass the column.
// m_chips keeps the order of the reactions, and the other methods rely on that shared index.
int ReactionsPiece::layOut(const TileColumn &column, int y)
{
    const QList<Reaction> &reactions = m_in.message.extras().reactions;
    const QFontMetrics count(fontOf(13, 600));
    const int x = column.x;
    int cx = x;
    int cy = y + chipGap;
    m_chips.clear();
    for (const Reaction &reaction : reactions) {
        const int chipWidth = chipPadding * 2 + chipFace + chipGap + count.horizontalAdvance(QString::number(reaction.count));
        // The first chip of a row stays where it is even if it is wider than the column; without
        // cx > x it would leave an empty row above it. With chips of 45, a gap of 4 and a column
        // of 100, the second ends at 94 and the third, which would end at 143, goes down.
        if (cx > x && cx + chipWidth > x + column.width) {
            cx = x;
            cy += chipHeight + chipGap;
        }
        m_chips.append(QRect(cx, cy, chipWidth, chipHeight));
        cx += chipWidth + chipGap;
    }
    return cy + chipHeight + chipGap;
}

// An index outside the last layout gives none, so a caller may ask for a chip that is gone.
std::optional<QRect> ReactionsPiece::chip(int index) const
{
    if (index < 0 || index >= m_chips.size())
        return std::nullopt;
    return m_chips[index];
}

std::optional<TileTarget> ReactionsPiece::targetAt(QPoint point) const
{
    for (int i = 0; i < m_chips.size(); ++i) {
        // The reaction is read from the message by the chip's index, so the message's reactions
        // must still be those that were laid out.
        if (m_chips[i].contains(point))
            return TileTarget{TileTarget::Kind::Reaction, i, m_in.message.extras().reactions[i].emoji};
    }
    return std::nullopt;
}

void ReactionsPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    for (int i = 0; i < m_chips.size(); ++i) {
        const Reaction &reaction = m_in.message.extras().reactions[i];
        const QRect &r = m_chips[i];
        QPainterPath chip;
        // Half the height as radius makes the ends round; the half pixel keeps the 1 pixel outline
        // within the chip.
        chip.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2.0, r.height() / 2.0);
        p->fillPath(chip, reaction.me ? palette.accentSoft : palette.surface);
        p->strokePath(chip, QPen(reaction.me ? palette.accent : palette.border, 1));
        const QRect face(r.left() + chipPadding, r.center().y() - chipFace / 2, chipFace, chipFace);
        // What follows the colon is the id: "party:42" asks emojiUrl for "42". A plain emoji, a
        // missing scope or one without emojiUrl gives no picture, and the text is drawn instead.
        const qsizetype colon = reaction.emoji.indexOf(u':');
        const std::optional<QString> picture = colon > 0 && m_in.look.scope && m_in.look.scope->emojiUrl
                                                   ? m_in.look.scope->emojiUrl(reaction.emoji.mid(colon + 1))
                                                   : std::nullopt;
        if (picture) {
            drawCover(p, face, *picture, state.pictures, 0, Qt::transparent);
        } else {
            // The box is 4 pixels larger on each side than the face, which gives the glyph more
            // room than a picture gets. A longer ":name:" can still run over it sideways.
            text_pixmaps::drawCentred(p, face.adjusted(-4, -4, 4, 4), reactionLabel(reaction.emoji), fontOf(14),
                                      palette.text);
        }
        QFont count = fontOf(13, 600);
        p->setFont(count);
        p->setPen(reaction.me ? palette.accentText : palette.text);
        p->drawText(QRect(face.right() + chipGap, r.top(), r.right() - face.right() - chipGap, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, QString::number(reaction.count));
    }
}

// Reads facts.invite without a check, so this piece is made for messages that have an invite.
InvitePiece::InvitePiece(const TileInputs &in) : TilePart(in), m_card(*in.facts.invite, *in.look.l10n)
{
}

int InvitePiece::layOut(const TileColumn &column, int y)
{
    // At least 40, because a row narrower than its margins would otherwise give a width of zero or
    // less.
    const int cardWidth = std::max(40, column.rowWidth - rowLeft - rowRight);
    const int height = m_card.layOut(cardWidth);
    y += 8;
    // The height comes from m_card.layOut(), which therefore has to run before painting and before
    // targetAt() asks for an action.
    m_rect = QRect(rowLeft, y, std::min(InviteCard::maxWidth, cardWidth), height);
    return y + height + 8;
}

std::optional<TileTarget> InvitePiece::targetAt(QPoint point) const
{
    if (!m_rect.contains(point))
        return std::nullopt;
    // The card works from its own top left, so the point is moved there first. The action travels
    // as a plain int in the target, and whoever handles it has to turn it back.
    if (const auto action = m_card.actionAt(point - m_rect.topLeft()))
        return TileTarget{TileTarget::Kind::Invite, int(*action)};
    return std::nullopt;
}

void InvitePiece::paint(QPainter *p, const PieceState &state) const
{
    m_card.paint(p, m_rect.topLeft(), std::nullopt, m_in.look.palette, state.pictures);
}

} // namespace tarvolin
