// GamePoster: the poster of a catalog game covering the box its caller gives it, with the game's
// icon, else its initials tile, centred on the surface colour when there is no poster or it fails.
#pragma once

#include "design_system/palette.h"
#include "state/games/game_card.h"

#include <QRectF>
#include <QWidget>

class QPainter;

namespace tarvolin {

class PictureCache;

class GamePoster : public QWidget
{
    Q_OBJECT

public:
    // The size of the icon or tile of the fallback, scaled down in a smaller box.
    static constexpr int kFallback = 48;

    GamePoster(GameCard card, qreal radius, QWidget *parent = nullptr);

    const GameCard &card() const { return m_card; }
    void setCard(GameCard card);

    // The poster drawn into `box`, for views that paint their rows.
    static void paint(QPainter *painter, const QRectF &box, const GameCard &card, qreal radius,
                      const TarvolinPalette &palette, PictureCache &pictures);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GameCard m_card;
    qreal m_radius;
};

} // namespace tarvolin
