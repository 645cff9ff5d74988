// Game icons: GameIcon draws a catalog game's icon with its initials tile as the fallback;
// CatalogGameIcon does the same for a bare id, asking the catalog for the game first and showing
// the tile of the name the caller knows until then (or for good when the catalog has no icon).
#pragma once

#include "api/task_scope.h"
#include "design_system/palette.h"
#include "state/games/game_records.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPainter;

namespace tarvolin {

class GameData;
class PictureCache;

class GameIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 7;

    GameIcon(GameCore game, int size, QWidget *parent = nullptr);

    // The icon in `box` (a square): the picture while it is there, nothing while it loads, the
    // tile of `title` without one or when it failed.
    static void paint(QPainter *painter, const QRectF &box, const std::optional<QString> &iconUrl,
                      const QString &title, const TarvolinPalette &palette, PictureCache &pictures,
                      qreal radius = kRadius);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GameCore m_game;
    int m_size;
};

class CatalogGameIcon : public QWidget
{
    Q_OBJECT

public:
    // `radius` rounds the picture's corners (the tile keeps its own).
    CatalogGameIcon(GameData &catalog, QString gameId, QString name, int size, QWidget *parent = nullptr,
                    qreal radius = GameIcon::kRadius);

    // The game when the catalog holds it, else none, asking for it on `tasks` when neither it nor
    // a failure is held.
    static std::optional<GameCore> heldOrAsk(GameData &catalog, const QString &gameId, TaskScope &tasks);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<GameData> m_catalog;
    QString m_gameId;
    QString m_name;
    int m_size;
    qreal m_radius;
    bool m_asked = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
