/*
 * Draws a game's picture into a box through one static paint, which the widget's own paintEvent
 * also calls with its card, palette and the shared picture cache. The poster comes first, then the
 * icon, then the initials tile. A picture still on its way leaves the plain surface, and the
 * cache's settled signal brings the widget back for another paint.
 */
#include "ui/games/game_poster.h"

#include "design_system/theme.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace {

constexpr qreal kIconRadius = 7;

QSize pixelsOf(QPainter *p, const QSizeF &size)
{
    // Pictures are asked for in device pixels: 48 x 48 at a ratio of 1.5 becomes 72 x 72. A
    // painter without a device counts as 1.0.
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    return (size * ratio).toSize();
}

// The icon, else the initials tile, centred in `box` and never larger than the fallback size.
void paintFallback(QPainter *p, const QRectF &box, const GameCard &card, const TarvolinPalette &palette,
                   PictureCache &pictures)
{
    p->fillRect(box, palette.surfaceRaised);
    // A box of 30 x 80 gives side 30 and scale 0.625, so the icon's corners shrink from 7 to
    // 4.375.
    const qreal side = std::min<qreal>({GamePoster::kFallback, box.width(), box.height()});
    if (side <= 0)
        return;
    const QRectF square(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const qreal scale = side / GamePoster::kFallback;
    // The initials stand in only for an icon that is absent or has failed. While it loads, the
    // surface stays bare, so letters don't flash up before the icon.
    if (card.iconUrl && !pictures.hasFailed(*card.iconUrl)) {
        const QPixmap icon = pictures.picture(*card.iconUrl, pixelsOf(p, square.size()));
        if (!icon.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(square, kIconRadius * scale, kIconRadius * scale);
            p->save();
            p->setClipPath(clip, Qt::IntersectClip);
            p->drawPixmap(square, icon, icon.rect());
            p->restore();
        }
        return;
    }
    p->save();
    // GameTile::paint uses a fixed corner radius, so the tile is drawn at full size and the
    // painter scales it.
    p->translate(square.topLeft());
    p->scale(scale, scale);
    GameTile::paint(p, QRectF(0, 0, GamePoster::kFallback, GamePoster::kFallback), card.name(localeOf()), false,
                    palette);
    p->restore();
}

} // namespace

GamePoster::GamePoster(GameCard card, qreal radius, QWidget *parent)
    : QWidget(parent), m_card(std::move(card)), m_radius(radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (address == m_card.posterUrl || address == m_card.iconUrl)
            update();
    });
}

void GamePoster::setCard(GameCard card)
{
    m_card = std::move(card);
    update();
}

void GamePoster::paint(QPainter *p, const QRectF &box, const GameCard &card, qreal radius,
                       const TarvolinPalette &palette, PictureCache &pictures)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p->setClipPath(shape, Qt::IntersectClip);
    if (card.posterUrl && !pictures.hasFailed(*card.posterUrl)) {
        const QPixmap poster = pictures.picture(*card.posterUrl, pixelsOf(p, box.size()));
        if (poster.isNull())
            p->fillRect(box, palette.surfaceRaised);
        else
            p->drawPixmap(box, poster, poster.rect());
    } else {
        paintFallback(p, box, card, palette, pictures);
    }
    p->setClipping(false);
    p->setPen(QPen(palette.border, 1));
    p->setBrush(Qt::NoBrush);
    // Half a pixel inwards, the 1 px pen stays wholly inside the box.
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p->restore();
}

void GamePoster::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(&p, QRectF(rect()), m_card, m_radius, TarvolinTheme::paletteOf(this), PictureCache::of());
}

} // namespace tarvolin
