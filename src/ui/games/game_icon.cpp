/*
 * Draws square game icons from the shared picture cache, with a tile made from the title when
 * there is no usable picture. One widget holds its game from the start; the other knows only an id
 * and looks the game up in the catalog at each paint, asking for it once. Both end in the same
 * static paint function and redraw on signals from the cache or the catalog.
 */
#include "ui/games/game_icon.h"

#include "design_system/theme.h"
#include "state/games/game_data.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_facts.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

GameIcon::GameIcon(GameCore game, int size, QWidget *parent) : QWidget(parent), m_game(std::move(game)), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        // An absent iconUrl compares unequal to any address, so an icon without one is not
        // repainted here.
        if (address == m_game.iconUrl)
            update();
    });
}

// Falls back to the tile before the cache is asked for a picture, so a refused or failed address
// is not requested. While the picture loads nothing is drawn, and the caller must repaint when the
// cache settles.
void GameIcon::paint(QPainter *p, const QRectF &box, const std::optional<QString> &iconUrl, const QString &title,
                     const TarvolinPalette &palette, PictureCache &pictures, qreal radius)
{
    const bool usable = iconUrl && game_facts::isWebAddress(*iconUrl);
    if (!usable || pictures.hasFailed(*iconUrl)) {
        GameTile::paint(p, box, title, false, palette);
        return;
    }
    // A box of 48 on a device with ratio 2 asks for 96 x 96 pixels.
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = pictures.picture(*iconUrl, (box.size() * ratio).toSize());
    if (icon.isNull())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    // Intersecting keeps a clip the caller has already set, and the save and restore hand the
    // painter back unchanged.
    p->setClipPath(clip, Qt::IntersectClip);
    p->drawPixmap(box, icon, icon.rect());
    p->restore();
}

void GameIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(&p, QRectF(0, 0, m_size, m_size), m_game.iconUrl, m_game.title(localeOf()), TarvolinTheme::paletteOf(this),
          PictureCache::of());
}

CatalogGameIcon::CatalogGameIcon(GameData &catalog, QString gameId, QString name, int size, QWidget *parent,
                                 qreal radius)
    : QWidget(parent), m_catalog(&catalog), m_gameId(std::move(gameId)), m_name(std::move(name)), m_size(size),
      m_radius(radius)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&catalog, &GameData::gameArrived, this, [this](const QString &arrived) {
        if (arrived == m_gameId)
            update();
    });
    // Unfiltered, because the widget does not keep the icon's address; it is known only through
    // the catalog's game.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

// Returns none even when it has just started a request: the caller draws without the game and
// tries again on gameArrived. A failed game or a closed catalog is not asked.
std::optional<GameCore> CatalogGameIcon::heldOrAsk(GameData &catalog, const QString &gameId, TaskScope &tasks)
{
    if (std::optional<GameCore> held = catalog.heldGame(gameId))
        return held;
    if (!catalog.gameFailed(gameId) && !catalog.isClosed()) {
        // The catalog shares one request per game and tells of its end through gameArrived.
        auto ask = [](GameData &from, QString id) -> QCoro::Task<> { co_await from.game(id); };
        // The coroutine captures nothing and takes the id by value, so its frame keeps its own
        // copy while it waits.
        tasks.start([&] { return ask(catalog, gameId); }, QStringLiteral("game icon: the game"));
    }
    return std::nullopt;
}

void CatalogGameIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF box(0, 0, m_size, m_size);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    std::optional<GameCore> game;
    if (m_catalog) {
        game = m_catalog->heldGame(m_gameId);
        // Asking at the first paint spares requests for icons that are not painted. The flag keeps
        // it to one try per widget, however often it repaints.
        if (!game && !m_asked) {
            m_asked = true;
            heldOrAsk(*m_catalog, m_gameId, m_tasks);
        }
    }
    if (game && game->iconUrl)
        GameIcon::paint(&p, box, game->iconUrl, game->title(localeOf()), palette, PictureCache::of(), m_radius);
    else
        GameTile::paint(&p, box, m_name, false, palette);
}

} // namespace tarvolin
