/*
 * Lays out and paints a game card in a box supplied by the caller. The form comes from the catalog
 * through formOf, height turns it into the room to reserve, and paint fills that room. Painting
 * asks aboutButton for the button's rectangle, so a caller that hit-tests with the same function
 * and box agrees with what is drawn. Nothing is stored here: a card that arrives later shows once
 * the caller asks for the form and height again.
 */
#include "ui/chat/game_card_view.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "ui/chat/chat_paint.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace game_card_view {

namespace {

constexpr int kPadding = 12;
constexpr int kRadius = 7;
constexpr int kPosterWidth = 60;
constexpr int kPosterHeight = 90;
constexpr int kIcon = 48;
constexpr int kBoneIcon = 32;
constexpr int kButtonHeight = 32;
constexpr int kButtonPadding = 12;
constexpr int kGap = 12;

using chat_paint::fontOf;

QString aboutLabel(const L10n &l10n)
{
    return l10n.aboutTheGame();
}

int pictureHeight(const GameCard &card)
{
    // Depends on whether the card has a poster address, not on whether the poster has loaded, so
    // the height does not jump when the picture arrives.
    return card.posterUrl ? kPosterHeight : kIcon;
}

int pictureWidth(const GameCard &card)
{
    return card.posterUrl ? kPosterWidth : kIcon;
}

}  // namespace

Form formOf(const GameData *catalog, const QString &gameId)
{
    if (!catalog)
        return Form::Hidden;
    // A held card is looked at before the missed mark; bones remain for a game that is neither
    // held nor missed.
    if (const GameCard *card = catalog->known(gameId))
        return card->titles.isEmpty() ? Form::Hidden : Form::Card;
    return catalog->isMissed(gameId) ? Form::Hidden : Form::Bones;
}

int height(Form form, const GameCard *card)
{
    switch (form) {
    case Form::Hidden:
        return 0;
    case Form::Bones:
        return 2 * kPadding + kBoneIcon;
    case Form::Card: {
        const int text = QFontMetrics(fontOf(14, 600)).height() + 8 + kButtonHeight;
        return 2 * kPadding + std::max(card ? pictureHeight(*card) : kIcon, text);
    }
    }
    return 0;
}

QRect aboutButton(const QRect &box, const L10n &l10n)
{
    // Sized by its label and anchored to the bottom right corner inside the padding; right() and
    // bottom() name the last pixel inside, hence the + 1.
    const int width = QFontMetrics(fontOf(13, 600)).horizontalAdvance(aboutLabel(l10n)) + 2 * kButtonPadding;
    return QRect(box.right() + 1 - kPadding - width, box.bottom() + 1 - kPadding - kButtonHeight, width, kButtonHeight);
}

void paint(QPainter *p, const QRect &box, Form form, const GameCard *card, bool hovered,
           const TarvolinPalette &palette, const L10n &l10n, PictureCache &pictures)
{
    if (form == Form::Hidden)
        return;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p->fillPath(frame, palette.surfaceRaised);
    p->strokePath(frame, QPen(palette.border, 1));
    const QRect inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // A Card form without a card is drawn as bones too, so everything below may dereference the
    // card.
    if (form == Form::Bones || !card) {
        p->setPen(Qt::NoPen);
        p->setBrush(palette.border);
        p->drawRoundedRect(QRect(inner.topLeft(), QSize(kBoneIcon, kBoneIcon)), 5, 5);
        // The title bar is 160 wide at most and shrinks with the box: a box 200 wide leaves 176 -
        // 32 - 12 = 132.
        p->drawRoundedRect(QRect(inner.left() + kBoneIcon + kGap, inner.top() + 10,
                                 std::min(160, inner.width() - kBoneIcon - kGap), 12), 5, 5);
        return;
    }
    const QString name = card->name(localeOf(l10n));
    const QRect picture(inner.topLeft(), QSize(pictureWidth(*card), pictureHeight(*card)));
    if (card->posterUrl) {
        // The poster is requested in device pixels to stay sharp on dense screens: 60 by 90 at a
        // ratio of 2 asks for 120 by 180.
        const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(picture), 5, 5);
        // The rounded clip must end with the poster, or the title and button would be cut away by
        // it.
        p->save();
        p->setClipPath(clip);
        const QPixmap poster = pictures.picture(*card->posterUrl, (QSizeF(picture.size()) * ratio).toSize());
        if (poster.isNull())
            p->fillRect(picture, GameTile::colour(name));
        else
            p->drawPixmap(picture, poster);
        p->restore();
    } else {
        GameIcon::paint(p, QRectF(picture), card->iconUrl, name, palette, pictures);
    }
    const int x = picture.right() + 1 + kGap;
    const int textWidth = inner.right() + 1 - x;
    p->setFont(fontOf(14, 600));
    p->setPen(palette.text);
    const QFontMetrics title(fontOf(14, 600));
    p->drawText(QRect(x, inner.top(), textWidth, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                title.elidedText(name, Qt::ElideRight, textWidth));
    const QRect button = aboutButton(box, l10n);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // Hover tints the button alone, not the whole card.
    if (hovered)
        p->fillPath(outline, palette.hover);
    p->strokePath(outline, QPen(palette.borderStrong, 1));
    p->setFont(fontOf(13, 600));
    p->setPen(palette.text);
    p->drawText(button, Qt::AlignCenter, aboutLabel(l10n));
}

}  // namespace game_card_view

} // namespace tarvolin
