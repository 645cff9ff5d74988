// The card of an invite link met in a message's text, painted as a piece of the tile.
#include "ui/chat/tile_parts.h"

#include "ui/chat/chat_metrics.h"
#include "ui/common/avatar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

using namespace chat_metrics;
using namespace tile_paint;

namespace {

constexpr int kHeaderHeight = 16;
constexpr int kLineGap = 2;

QFont headerFont() { return fontOf(11, 600); }
QFont titleFont() { return fontOf(14, 600); }
QFont detailFont() { return fontOf(13); }
// Used to measure the button in layOut() and to paint it; if the two differed, the label would no
// longer fit its box.
QFont buttonFont() { return fontOf(13, 600); }

// `text` at the left of `box`, cut with an ellipsis to its width; the right end of what it drew.
int drawLine(QPainter *p, const QRect &box, const QString &text, const QFont &font, const QColor &colour)
{
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    p->setFont(font);
    p->setPen(colour);
    p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Measured on the cut text, so the next thing on the line can follow what is really seen.
    return box.left() + metrics.horizontalAdvance(shown);
}

} // namespace

// The height is made of constants alone, so the tile does not jump when the face goes from loading
// to live or dead. The button does depend on the face: a change of its state or label needs a new
// layout.
int InviteLinkPiece::layOut(const TileColumn &column, int y)
{
    y += pieceGap;
    const int width = std::min(inviteLinkWidth, column.width);
    const int height = embedPadding + kHeaderHeight + embedPadding / 2 + inviteLinkPicture + embedPadding;
    m_card = QRect(column.x, y, width, height);
    m_picture = QRect(m_card.left() + embedPadding, m_card.top() + embedPadding + kHeaderHeight + embedPadding / 2,
                      inviteLinkPicture, inviteLinkPicture);
    // Stays null unless the invite is live. paint() then gives the texts the room of the button,
    // and targetAt() has nothing to hit.
    m_button = QRect();
    if (face().state == InviteFace::State::Live) {
        const int buttonWidth = QFontMetrics(buttonFont()).horizontalAdvance(face().button) + 2 * embedPadding;
        // right() is the last pixel inside the card, hence the + 1. A card from 0 to 399 with a
        // padding of 12 and a button of 80 puts it at 308 to 387, with 12 pixels left after it.
        m_button = QRect(m_card.right() - embedPadding - buttonWidth + 1,
                         m_picture.center().y() - inviteLinkButton / 2, buttonWidth, inviteLinkButton);
    }
    return y + height;
}

std::optional<TileTarget> InviteLinkPiece::targetAt(QPoint point) const
{
    // While the invite is being followed the button takes no further click. The rest of the card
    // does nothing at any time.
    if (m_button.contains(point) && !face().following)
        return TileTarget{TileTarget::Kind::InviteLink, -1, face().code};
    return std::nullopt;
}

void InviteLinkPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const InviteFace &face = this->face();
    // Saved because the opacity and the render hint would otherwise reach the pieces painted next.
    // Each way out has to restore, the early return for loading included.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Set before the background, so a dead invite fades as a whole, border and texts too.
    if (face.state == InviteFace::State::Dead)
        p->setOpacity(inviteLinkDeadOpacity);
    p->setPen(QPen(palette.border, 1));
    p->setBrush(palette.surface);
    p->drawRoundedRect(QRectF(m_card).adjusted(0.5, 0.5, -0.5, -0.5), embedRadius, embedRadius);

    const int left = m_card.left() + embedPadding;
    drawLine(p, QRect(left, m_card.top() + embedPadding, m_card.width() - 2 * embedPadding, kHeaderHeight),
             face.header, headerFont(), palette.textMuted);

    const int textLeft = m_picture.right() + 1 + embedPadding;
    const int textRight = (m_button.isNull() ? m_card.right() + 1 : m_button.left()) - embedPadding;
    // Two lines and the gap between them share the picture's height: 44 would give (44 - 2) / 2 =
    // 21 each.
    const int lineHeight = (inviteLinkPicture - kLineGap) / 2;
    QRect first(textLeft, m_picture.top() + 2, textRight - textLeft, lineHeight);
    QRect second(textLeft, first.bottom() + 1 + kLineGap, textRight - textLeft, lineHeight);

    switch (face.state) {
    case InviteFace::State::Loading:
        p->setPen(Qt::NoPen);
        p->setBrush(palette.control);
        p->drawRoundedRect(m_picture, embedRadius, embedRadius);
        // Bars stand in for the title and the detail until they are known. They shrink with a
        // narrow card instead of running out of it.
        p->drawRoundedRect(QRect(textLeft, first.center().y() - 7, std::min(160, first.width()), 14), 4, 4);
        p->drawRoundedRect(QRect(textLeft, second.center().y() - 6, std::min(110, second.width()), 12), 4, 4);
        p->restore();
        return;
    case InviteFace::State::Dead:
        p->setPen(Qt::NoPen);
        p->setBrush(palette.control);
        p->drawRoundedRect(m_picture, embedRadius, embedRadius);
        chat_paint::drawIcon(p, QStringLiteral("clock"), m_picture.adjusted(12, 12, -12, -12), palette.textMuted);
        break;
    case InviteFace::State::Live:
        Avatar::paint(p, m_picture.topLeft(),
                      AvatarLook{.name = face.serverName, .picture = face.picture, .size = qreal(inviteLinkPicture),
                                 .roundedSquare = true},
                      palette, state.pictures);
        break;
    }

    // The icon takes the start of the title's line, and the title is cut to what remains after it
    // and a gap of 4.
    if (face.voice) {
        const QRect icon(first.left(), first.center().y() - pinIcon / 2, pinIcon, pinIcon);
        chat_paint::drawIcon(p, QStringLiteral("volume"), icon, palette.text);
        first.setLeft(icon.right() + 1 + 4);
    }
    drawLine(p, first, face.title, titleFont(), palette.text);
    int x = drawLine(p, second, face.detail, detailFont(), palette.textMuted);
    if (!face.faces.isEmpty()) {
        x += 4;
        const int shown = std::min<int>(face.faces.size(), inviteLinkFacesShown);
        for (int i = 0; i < shown; ++i) {
            // A disc in the card's colour, 2 pixels wider than the face all round, goes under each
            // face and sets it off from the one before.
            const QRect ring(x + i * inviteLinkFaceStep, second.center().y() - inviteLinkFace / 2 - 2,
                             inviteLinkFace + 4, inviteLinkFace + 4);
            p->setPen(Qt::NoPen);
            p->setBrush(palette.surface);
            p->drawEllipse(ring);
            Avatar::paint(p, ring.topLeft() + QPoint(2, 2),
                          AvatarLook{.name = face.title, .picture = face.faces[i], .size = qreal(inviteLinkFace)},
                          palette, state.pictures);
        }
        // The right end of the last disc: three faces with a step of 12 and a size of 16 take 2 *
        // 12 + 16 + 4 = 44.
        x += (shown - 1) * inviteLinkFaceStep + inviteLinkFace + 4;
    }
    // The detail and the faces may have used up the line; the width then stops at 0 instead of
    // turning negative.
    if (!face.count.isEmpty())
        drawLine(p, QRect(x + 4, second.top(), std::max(0, second.right() - x - 4), second.height()), face.count,
                 detailFont(), palette.successText);

    if (!m_button.isNull()) {
        p->setPen(Qt::NoPen);
        // Following is tested before active, so a button that takes no click does not light up
        // under the pointer.
        p->setBrush(face.following ? palette.control : state.active ? palette.accentStrong : palette.accent);
        p->drawRoundedRect(m_button, 6, 6);
        p->setFont(buttonFont());
        p->setPen(face.following ? palette.textDisabled : palette.onAccent);
        p->drawText(m_button, Qt::AlignCenter, face.button);
    }
    p->restore();
}

} // namespace tarvolin
